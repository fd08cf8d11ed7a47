#pragma once

#include "net/LQHttpClient.h"
#include "platform/view/TextField.h"
#include "ui/FuUIViewViewController.h"

#include <memory>

// Second registration step: the password twice, then "register" with the phone number of the
// first step. Whatever the server answers, the flow returns to the login screen.
class ResigteSecondViewController : public FuUIViewViewController, public plat::TextFieldDelegate {
public:
    ResigteSecondViewController();
    ~ResigteSecondViewController() override;

    void viewDidLoad() override;
    void submite();
    bool textFieldShouldReturn(plat::TextField &textField) override;

    QString phoneNumber() const { return phoneNumber_; }
    void setPhoneNumber(const QString &phone) { phoneNumber_ = phone; }
    std::shared_ptr<plat::TextField> textField1() const { return textField1_; }
    std::shared_ptr<plat::TextField> textField2() const { return textField2_; }
    RequestOperation registeOperation() const { return registeOperation_; }
    void setRegisteOperation(RequestOperation operation) { registeOperation_ = std::move(operation); }

private:
    void registered(const plat::JsonValue &reply);

    QString phoneNumber_;
    std::shared_ptr<plat::TextField> textField1_, textField2_;
    RequestOperation registeOperation_;
    Requests requests_;
};
