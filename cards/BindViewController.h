#pragma once

#include "net/LQHttpClient.h"
#include "platform/view/TextField.h"
#include "ui/FuUIViewViewController.h"

#include <memory>

// One three-field form with two uses: binding a physical card to a member card (`type` "0":
// the phone number locked, the card number and a remark typed) and recommending a local card
// to Qorvane (`type` "1": the card number locked, the merchant's name and a remark typed).
// Every field must hold text; a "200" reply shows the success toast and leaves the screen.
class BindViewController : public FuUIViewViewController, public plat::TextFieldDelegate {
public:
    BindViewController();
    ~BindViewController() override;

    QString type() const { return type_; }
    void setType(const QString &type) { type_ = type; }
    QString cId() const { return cId_; }
    void setCId(const QString &cId) { cId_ = cId; }
    QString cardId() const { return cardId_; }
    void setCardId(const QString &cardId) { cardId_ = cardId; }

    void viewDidLoad() override;
    void loadNavButton();
    void submite();
    bool textFieldShouldReturn(plat::TextField &field) override;

    std::shared_ptr<plat::TextField> textField1() const { return textField1_; }
    std::shared_ptr<plat::TextField> textField2() const { return textField2_; }
    std::shared_ptr<plat::TextField> textField3() const { return textField3_; }

private:
    QString type_, cId_, cardId_;
    std::shared_ptr<plat::TextField> textField1_, textField2_, textField3_;
    Requests requests_;
    bool submitting_ = false; // a request is on its way, or it succeeded
};
