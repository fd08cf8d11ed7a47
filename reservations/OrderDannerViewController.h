#pragma once

#include "app/FuUIViewViewController.h"

// Meal payment: pays the meal order through the payment entry (pay ways 1 and 2) and confirms
// it when the payment hub posts "PayOrderDannerSuccess".
class OrderDannerViewController : public FuUIViewViewController {
public:
    QString clientId() const { return clientId_; }
    void setClientId(const QString &id) { clientId_ = id; }
    QString orderId() const { return orderId_; }
    void setOrderId(const QString &id) { orderId_ = id; }
    QString dannerTitle() const { return dannerTitle_; }
    void setDannerTitle(const QString &title) { dannerTitle_ = title; }
    QString content() const { return content_; }
    void setContent(const QString &content) { content_ = content; }
    QString totalPrice() const { return totalPrice_; }
    void setTotalPrice(const QString &price) { totalPrice_ = price; }
    int payWay() const { return payWay_; }
    void setPayWay(int way) { payWay_ = way; }

    void viewDidLoad() override;
    void submite();
    void chargeWithZFB();

private:
    QString clientId_, orderId_, dannerTitle_, content_, totalPrice_;
    int payWay_ = 1;
};
