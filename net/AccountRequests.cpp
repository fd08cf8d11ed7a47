// Account actions: log in, register, SMS code, new password.
#include "net/LQHttpClient.h"

RequestOperation LQHttpClient::loginWithUserName(const QString &userName, const QString &passWord,
                                                 CompletionFor<"plogin"> completion)
{
    // Login always sends the state "2". The action is declared Unkept, so an unanswered login is
    // not kept for a later settle.
    return send<"plogin">( {{"username", userName}, {"password", passWord}, {"state", "2"}}, std::move(completion));
}

RequestOperation LQHttpClient::resigteTheAccountWithPhoneNumber(const QString &phoneNumber, const QString &passWord,
                                                                CompletionFor<"register"> completion)
{
    // The phone number is the account's username.
    return send<"register">( {{"username", phoneNumber}, {"password", passWord}}, std::move(completion));
}

RequestOperation LQHttpClient::getThePhoneCodeWithPhoneNumber(const QString &phoneNumber,
                                                              CompletionFor<"userSendRandomCode"> completion)
{
    // Asks the server to send a code to the number, passed as mobilePhone.
    return send<"userSendRandomCode">( {{"mobilePhone", phoneNumber}}, std::move(completion));
}

// The server takes the state first, then the new password, then the phone number as id.
RequestOperation LQHttpClient::changeThePassWordPhone(const QString &phone, const QString &state,
                                                      const QString &passWord, CompletionFor<"updatePwd"> completion)
{
    // Like the other account actions it is Unkept and is only asked again while its screen waits.
    return send<"updatePwd">( {{"state", state}, {"npwd", passWord}, {"id", phone}}, std::move(completion));
}
