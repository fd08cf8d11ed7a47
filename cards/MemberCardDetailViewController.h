#pragma once

#include "app/FuUIViewViewController.h"

// Member card detail: collects a free card at once, or buys a priced one through the payment
// entry and confirms the purchase when the payment hub posts "LingquhuiyuankaSuccess".
class MemberCardDetailViewController : public FuUIViewViewController {
public:
    QString clientId() const { return clientId_; }
    void setClientId(const QString &id) { clientId_ = id; }
    QString clientTitle() const { return clientTitle_; }
    void setClientTitle(const QString &title) { clientTitle_ = title; }
    QString imgUrl() const { return imgUrl_; }
    void setImgUrl(const QString &url) { imgUrl_ = url; }
    QString type() const { return type_; }
    void setType(const QString &type) { type_ = type; }

    void viewDidLoad() override;
    // The collect-or-buy button (behind the login gate).
    void getTheCard();
    // Confirms the paid purchase with the server.
    void LingquSuccess();
    QString ordernum() const { return ordernum_; }

private:
    QString clientId_, clientTitle_, imgUrl_, type_, ordernum_;
};
