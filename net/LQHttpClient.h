#pragma once

#include "net/Requests.h"
#include "platform/core/Json.h"
#include "platform/net/QueryBuilder.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

namespace plat {
class HttpClient;
class HttpOperation;
}

using QueryItems = plat::QueryItems;

// The one client of the application server. Every request method sends one GET of
// "<base>act=<action>&key=value..." with its parameters in a fixed order and hands the parsed
// reply to its completion on the main thread (net/Requests.h): the request belongs to the
// completion's owner, and a failure runs what the completion says it gives back.
// Values are percent-encoded one by one, so a value can never add or change a parameter; an
// absent value is sent as the text "(null)".
class LQHttpClient {
public:
    static LQHttpClient &ShareLQHttpClient();

    // "http://127.0.0.1:8080/mobile.do?" unless the launch options or the setting "server"
    // name another server root.
    QString baseAddress() const;
    // The server root that picture paths and pages are relative to ("http://host:port/").
    QString serverRoot() const;
    // The address of a picture path relative to the server root; empty for an empty path (the
    // view then keeps its placeholder).
    QString pictureURL(const QString &path) const;
    // Tests and the launch point the client at another server root.
    void setServerRoot(const QString &root);

    // The URL of an action with its parameters, as sent.
    QString urlFor(const QString &act, const QueryItems &params = {}) const;
    // Sends a GET of an action; the completion runs only for an accepted JSON reply. An acting
    // completion's request is sent once, never again by the network layer.
    RequestOperation send(const QString &act, const QueryItems &params, RequestCompletionBlock completion);

    // Sends a multipart POST of an action, once (a form's submit): `fields` as text parts, then
    // each picture as a JPEG file part "img.jpg" under its name, in the order given. `replied`
    // gets the reply's body; on failure `failed` runs. Both belong to `owner`.
    using PicturePart = QPair<QString, QByteArray>;
    RequestOperation sendWithPictures(const QString &act, const QueryItems &fields, const QList<PicturePart> &pictures,
                                      Requests &owner, std::function<void(const QByteArray &body)> replied,
                                      std::function<void()> failed);

    plat::HttpClient &http();

    // Account actions.
    RequestOperation loginWithUserName(const QString &userName, const QString &passWord, RequestCompletionBlock completion);
    RequestOperation resigteTheAccountWithPhoneNumber(const QString &phoneNumber, const QString &passWord, RequestCompletionBlock completion);
    RequestOperation getThePhoneCodeWithPhoneNumber(const QString &phoneNumber, RequestCompletionBlock completion);
    RequestOperation changeThePassWordPhone(const QString &phone, const QString &state, const QString &passWord, RequestCompletionBlock completion);

    // Card, merchant, points and ledger actions.
    RequestOperation myCardBox(const QString &userId, const QString &title, RequestCompletionBlock completion);
    RequestOperation myCardDetailWithCardId(const QString &cardId, RequestCompletionBlock completion);
    RequestOperation theClientDetailWithClientId(const QString &clientId, RequestCompletionBlock completion);
    RequestOperation theClientCommentListWithClientId(const QString &clientId, const QString &currentPage, const QString &state, RequestCompletionBlock completion);
    RequestOperation upOrDeleteTheCardWithCardId(const QString &cardId, const QString &state, const QString &type, RequestCompletionBlock completion);
    RequestOperation cancleTheUpCardWithCardId(const QString &cardId, const QString &state, const QString &type, RequestCompletionBlock completion);
    RequestOperation theSpecialProductWithCardId(const QString &cardId, const QString &currentPage, RequestCompletionBlock completion);
    RequestOperation theProductDetailWithProductId(const QString &productId, RequestCompletionBlock completion);
    RequestOperation theLawAdviceAndHelpDrivingWithState(const QString &state, const QString &mapx, const QString &mapy, const QString &currentPage, RequestCompletionBlock completion);
    RequestOperation theOrderDannerListWithstate(const QString &state, const QString &currentPage, RequestCompletionBlock completion);
    RequestOperation theOrderDannerDetailWithId(const QString &id, const QString &state, RequestCompletionBlock completion);
    RequestOperation theIntegralLsitWithState(const QString &state, const QString &userId, const QString &currentPage, RequestCompletionBlock completion);
    RequestOperation theIntegralDetail(const QString &state, const QString &cId, const QString &userId, const QString &ordernum, RequestCompletionBlock completion);
    RequestOperation theBestAppWithCurrentPage(const QString &currentPage, RequestCompletionBlock completion);
    RequestOperation theHuTuZhangWithUserId(const QString &userId, const QString &time, const QString &state, RequestCompletionBlock completion);
    RequestOperation writeTheAccountWithUserId(const QString &userId, const QString &type, const QString &content, const QString &money, const QString &time, RequestCompletionBlock completion);

    // Home, card, activity, order and message actions.
    RequestOperation getTheFirstPageContentWithCityId(const QString &cityId, const QString &mapx, const QString &mapy, RequestCompletionBlock completion);
    RequestOperation theMemberCardListWithCityId(const QString &cityId, const QString &cId, const QString &state, const QString &currentPage, const QString &mapx, const QString &mapy, const QString &title, const QString &category, const QString &city, const QString &sort, const QString &type, RequestCompletionBlock completion);
    RequestOperation theMemberCardDetailOrActitityDetailWithClientId(const QString &clientId, const QString &state, RequestCompletionBlock completion);
    RequestOperation signupTodayWithUserId(const QString &userId, RequestCompletionBlock completion);
    RequestOperation theSignUpRecordWithUserId(const QString &userId, RequestCompletionBlock completion);
    RequestOperation favSomeThingWithUserId(const QString &userId, const QString &sId, const QString &state, RequestCompletionBlock completion);
    RequestOperation theMoreClassWithAct(RequestCompletionBlock completion);
    RequestOperation juBaoTheClientWithClientId(const QString &clientId, const QString &reason, const QString &other, RequestCompletionBlock completion);
    // The same report naming the merchant reported, sent as `pid` after the other three.
    RequestOperation juBaoTheClientWithClientId(const QString &clientId, const QString &reason, const QString &other, const QString &pid, RequestCompletionBlock completion);
    RequestOperation gettHeCardWithUserId(const QString &userId, const QString &cardId, const QString &state, const QString &ordernum, RequestCompletionBlock completion);
    RequestOperation chongzhiForMemberCardWithUserId(const QString &userId, const QString &cardId, const QString &state, const QString &ordernum, const QString &money, RequestCompletionBlock completion);
    RequestOperation orderDannerWithState(const QString &state, const QString &status, const QString &clientId, const QString &userId, const QString &content, const QString &money, const QString &ordernum, RequestCompletionBlock completion);
    RequestOperation takePartIntTheActivitWithState(const QString &state, const QString &status, const QString &actId, const QString &userId, const QString &ordernum, RequestCompletionBlock completion);
    RequestOperation theMessageWithUserId(const QString &userId, const QString &mId, const QString &state, const QString &currentPage, RequestCompletionBlock completion);
    RequestOperation theRecommendCardWithState(const QString &state, const QString &cId, const QString &userId, const QString &mobile, const QString &card, const QString &remark, RequestCompletionBlock completion);
    RequestOperation fukuanUserTheCardId(const QString &cardId, const QString &money, RequestCompletionBlock completion);
    RequestOperation theCategoryCompletion(RequestCompletionBlock completion);
    RequestOperation theSearchClassWithCompletion(RequestCompletionBlock completion);
    RequestOperation theFirstPageTheMoreClassCompletion(RequestCompletionBlock completion);
    RequestOperation theRegionWithCity(const QString &city, RequestCompletionBlock completion);

    // Card box, favourites and order list actions.
    RequestOperation memberCenterCardBox(const QString &userId, const QString &title, const QString &cardClassId, const QString &distance, const QString &mapx, const QString &mapy, RequestCompletionBlock completion);
    RequestOperation memberCenterCardDetailWithCode(const QString &code, const QString &cId, RequestCompletionBlock completion);
    RequestOperation myFavListWithUserId(const QString &userId, const QString &currentPage, RequestCompletionBlock completion);
    RequestOperation myOrderListWithUserId(const QString &userId, const QString &state, const QString &status, const QString &dId, const QString &currentPage, RequestCompletionBlock completion);

    // Portal actions: the caller names the action.
    RequestOperation getTheFirstPageHeadImageWithAct(const QString &act, RequestCompletionBlock completion);
    RequestOperation getTheLocalClientCategoryWithAct(const QString &act, RequestCompletionBlock completion);
    RequestOperation getTHeLookHouseCategoryWithAct(const QString &act, RequestCompletionBlock completion);
    RequestOperation getTheNewsDetailWithAct(const QString &act, const QString &typeId, RequestCompletionBlock completion);
    RequestOperation getTheClientDetailWithAct(const QString &act, const QString &clientId, RequestCompletionBlock completion);
    RequestOperation getTheLocalNewsCategoryWithAct(const QString &act, const QString &typeId, RequestCompletionBlock completion);
    RequestOperation getTHeLocalClientListWithAct(const QString &act, const QString &categoryId, const QString &currentPage, const QString &rowPage, RequestCompletionBlock completion);
    RequestOperation getTheLocalNewsListWithAct(const QString &act, const QString &typeId, const QString &currentPage, const QString &rowCountPerPage, RequestCompletionBlock completion);

private:
    LQHttpClient();
    ~LQHttpClient();
    QString root_;
    std::unique_ptr<plat::HttpClient> http_;
};
