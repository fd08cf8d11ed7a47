/*
 * Declares the two screens of the group-buy ordering flow: the order screen, where a quantity is
 * chosen, and the payment screen, where a payment row is chosen. Each screen is a table-backed
 * controller that acts as its own table data source and delegate. The order screen also registers
 * as OrderTableViewCellDelegate, so its cells report quantity changes through getTheNumber. Both
 * screens hand out their list view and action button as shared pointers, and each keeps a plain
 * order id with no checks.
 */
#pragma once

#include "platform/view/TableView.h"
#include "reservations/OrderTableViewCell.h"
#include "ui/FuUIViewViewController.h"

#include <memory>

namespace plat {
class Button;
}

// The group-buy item's fixed sample item, price and title.
namespace GroupBuySample {
QString itemTitle();
// Price of one item in cents: 2650 is 26.50, which the payment screen shows as ￥26.5.
constexpr qint64 kPriceCents = 2650;
} // namespace GroupBuySample

// "下单": the quantity of the sample group-buy item (a stepper, never below 1) and its total
// with two decimals. "提交订单" opens "确认付款"; nothing is sent.
class SubmiteOrderViewController : public FuUIViewViewController,
                                   public plat::TableViewDataSource,
                                   public plat::TableViewDelegate,
                                   public OrderTableViewCellDelegate {
public:
    SubmiteOrderViewController();
    ~SubmiteOrderViewController() override;

    QString submiteOrderId() const { return submiteOrderId_; }
    // Stores the id as given; an empty id is accepted.
    void setSubmiteOrderId(const QString &id) { submiteOrderId_ = id; }

    void viewDidLoad() override;

    int quantity() const { return quantity_; }
    // The total in cents.
    qint64 sumPrice() const { return sumPrice_; }
    // Hands out shared ownership of the table, so a holder can keep it alive past the controller.
    std::shared_ptr<plat::TableView> listView() const { return listView_; }
    std::shared_ptr<plat::Button> submiteButton() const { return submiteButton_; }

    void submiTheOrder();
    // OrderTableViewCellDelegate callback that carries the number reported by an order cell.
    void getTheNumber(int number) override;

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    QString submiteOrderId_;
    // The two start out consistent: one item at kPriceCents.
    int quantity_ = 1;
    // Kept in integer cents, so the two-decimal total involves no floating-point rounding.
    qint64 sumPrice_ = GroupBuySample::kPriceCents;
    std::shared_ptr<plat::TableView> listView_;
    std::shared_ptr<plat::Button> submiteButton_;
};

// "确认付款": the sample order (quantity 1, ￥26.5) and the payment choice ("支付宝支付" ticked at
// load, "储蓄卡支付"). "确认支付" has no effect.
class PayOrderViewController : public FuUIViewViewController,
                               public plat::TableViewDataSource,
                               public plat::TableViewDelegate {
public:
    PayOrderViewController();
    ~PayOrderViewController() override;

    QString payOrderId() const { return payOrderId_; }
    void setPayOrderId(const QString &id) { payOrderId_ = id; }

    void viewDidLoad() override;

    // The chosen payment row, 0 at construction.
    int selected() const { return selected_; }
    std::shared_ptr<plat::TableView> listView() const { return listView_; }
    std::shared_ptr<plat::Button> confirmOrderButton() const { return confirmOrderButton_; }

    void confirmTheOrder();
    void changeZFB();

    // Unlike the order screen, this one declares its own section count and section headers.
    int numberOfSectionsInTableView(plat::TableView &tableView) override;
    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::View> viewForHeaderInSection(plat::TableView &tableView, int section) override;
    // Only the payment screen overrides row selection.
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    QString payOrderId_;
    int selected_ = 0;
    std::shared_ptr<plat::TableView> listView_;
    std::shared_ptr<plat::Button> confirmOrderButton_;
};
