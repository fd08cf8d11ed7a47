#pragma once

#include "net/LQHttpClient.h"
#include "platform/core/NotificationCenter.h"
#include "reservations/OrderPayCell.h"
#include "reservations/ReservationOrder.h"
#include "ui/FuUIViewViewController.h"
#include "ui/PaidOrder.h"

#include <QList>

#include <memory>
#include <vector>

namespace plat {
class Button;
class Label;
class ScrollView;
} // namespace plat

// "支付": pays a created meal order and confirms it. Shows the package, "套餐详情" (the chosen
// dishes), the total and the amount due with their cents, and two pay ways, none chosen at
// load. "立即购买" with a pay way hands the order to the payment entry, once at a time (again
// only after the hub gave up on that payment); the success of this order's own payment sends the
// confirm once ("正在给您订餐"), with the reply's amount as it arrived.
class OrderDannerViewController : public FuUIViewViewController, public OrderPayCellDelegate {
public:
    static constexpr int kNoPayWay = 100000;

    OrderDannerViewController();
    ~OrderDannerViewController() override;

    QString orderId() const { return orderId_; }
    void setOrderId(const QString &id) { orderId_ = id; }
    // The create reply's amount, as received.
    QString sumPrice() const { return sumPrice_; }
    void setSumPrice(const QString &price) { sumPrice_ = price; }
    QString dannerTitle() const { return dannerTitle_; }
    void setDannerTitle(const QString &title) { dannerTitle_ = title; }
    const QList<DannerPair> &dannerDetail() const { return dannerDetail_; }
    void setDannerDetail(const QList<DannerPair> &pairs) { dannerDetail_ = pairs; }
    QString clientId() const { return clientId_; }
    void setClientId(const QString &id) { clientId_ = id; }
    QString content() const { return content_; }
    void setContent(const QString &content) { content_ = content; }

    void viewDidLoad() override;

    int payWay() const { return payWay_; }
    const std::vector<std::shared_ptr<OrderPayCell>> &selectCellArray() const { return selectCellArray_; }
    std::shared_ptr<plat::ScrollView> mainScrollView() const { return mainScrollView_; }
    std::shared_ptr<plat::Label> numberRightLabel() const { return numberRightLabel_; }
    std::shared_ptr<plat::Label> timeRightLabel() const { return timeRightLabel_; }
    std::shared_ptr<plat::Label> timeRightLabel2() const { return timeRightLabel2_; }
    std::shared_ptr<plat::Button> buyButton() const { return buyButton_; }
    const PaidOrder &order() const { return order_; }
    RequestOperation requestOperation() const { return requestOperation_; }

    // "￥37.50" for an amount ("￥0.00" when it is not one).
    static QString amountText(const QString &money);

    void submite();
    void thedannerDetail();
    // The hub reports this screen's order paid: confirms it.
    // The meal's order, made before this screen opened: its confirm and texts.
    void sellTheMeal();
    void selectThePayWay(OrderPayCell &cell) override;

private:
    QString orderId_, sumPrice_, dannerTitle_, clientId_, content_;
    QList<DannerPair> dannerDetail_;
    int payWay_ = kNoPayWay;
    PaidOrder order_{QStringLiteral("OrderDannerNow"), QStringLiteral("PayOrderDannerSuccess")};
    bool payable_ = false;   // the order's amount can be paid
    bool confirmed_ = false; // its confirm has been answered
    std::vector<std::shared_ptr<OrderPayCell>> selectCellArray_;
    std::shared_ptr<plat::ScrollView> mainScrollView_;
    std::shared_ptr<plat::Label> numberRightLabel_, timeRightLabel_, timeRightLabel2_;
    std::shared_ptr<plat::Button> buyButton_;
    RequestOperation requestOperation_;
};

// Screens that only carry their title.
class PaySuccessViewController : public FuUIViewViewController {
public:
    void viewDidLoad() override;
};
class ConfirmOrderViewController : public FuUIViewViewController {
public:
    void viewDidLoad() override;
};
class SubmitOrderViewController : public FuUIViewViewController {
public:
    void viewDidLoad() override;
};
