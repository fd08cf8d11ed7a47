/*
 * Implements the two group-buy screens on a shared grouped table. SubmiteOrderViewController shows
 * the item, the unit price, a quantity stepper and the total, and PayOrderViewController shows
 * fixed order details and two payment choices. groupBuyTable builds either screen's table and
 * footer button, and groupBuyCell dequeues or creates an OrderTableViewCell and resets it before
 * it is filled. The stepper cell reports its count back through getTheNumber, which recomputes the
 * total and reloads the table. The submit footer pushes the pay screen, whose confirm footer only
 * acts for the first payment row.
 */
#include "reservations/SubmiteOrderViewController.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "reservations/ReservationOrder.h"

namespace {
// The grouped table of both group-buy screens, with its footer button.
std::shared_ptr<plat::TableView> groupBuyTable(plat::View &view, const std::shared_ptr<plat::TableViewDataSource> &dataSource,
                                               const std::shared_ptr<plat::TableViewDelegate> &delegate,
                                               const QString &footerTitle, std::function<void()> action,
                                               std::shared_ptr<plat::Button> *footer)
{
    // The table is inset 8 points on each side, and the footer button spans the table's inset
    // width.
    const QRectF screen = plat::Application::mainScreenBounds();
    auto table = std::make_shared<plat::TableView>(QRectF(8, 0, screen.width() - 16, screen.height()),
                                                   plat::TableViewStyle::Grouped);
    table->setBackgroundColor(plat::Color::clearColor());
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    // Separator insets are zeroed only on system version 7.0 or later.
    if (plat::Application::systemVersionNumber() >= 7.0)
        table->setSeparatorInset(plat::EdgeInsets{0, 0, 0, 0});
    auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
    button->setFrame(QRectF(0, 0, table->frame().width(), 42));
    button->setTitle(footerTitle);
    button->setTitleColor(plat::Color::whiteColor());
    button->setBackgroundImage(plat::Image::named(QStringLiteral("groupon_buy2")));
    button->addTarget([action](plat::Control &) { if (action) action(); }, plat::ControlEventTouchUpInside);
    table->setTableFooterView(button);
    view.addSubview(table);
    *footer = button;
    return table;
}

std::shared_ptr<OrderTableViewCell> groupBuyCell(plat::TableView &tableView)
{
    const QString identifier = QStringLiteral("orderCell");
    // A cell reused under "orderCell" may have been a stepper, value or payment row.
    // showStepper(false) also unhides the value label that payment rows hide.
    auto cell = std::dynamic_pointer_cast<OrderTableViewCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        cell = OrderTableViewCell::initWithStyle(plat::TableViewCellStyle::Default, identifier);
    // A reused cell starts plain.
    cell->showStepper(false);
    cell->selectImg()->setHidden(true);
    cell->rightLabel()->setTextColor(plat::Color::blackColor());
    return cell;
}
} // namespace

QString GroupBuySample::itemTitle() { return QStringLiteral("泉映影城（芙蓉街店）2D电影票一张"); }

// --- SubmiteOrderViewController ---------------------------------------------------------------

SubmiteOrderViewController::SubmiteOrderViewController() { setTitle(QStringLiteral("下单")); }
SubmiteOrderViewController::~SubmiteOrderViewController() = default;

void SubmiteOrderViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    // Each load starts at quantity 1, with a total of one unit of kPriceCents.
    quantity_ = 1;
    sumPrice_ = GroupBuySample::kPriceCents;
    auto self = sharedSelf(this);
    std::weak_ptr<SubmiteOrderViewController> weak = self;
    listView_ = groupBuyTable(*view(), self, self, QStringLiteral("提交订单"), [weak] {
        if (auto s = weak.lock())
            s->submiTheOrder();
    }, &submiteButton_);
}

int SubmiteOrderViewController::numberOfRowsInSection(plat::TableView &, int) { return 4; }

std::optional<double> SubmiteOrderViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return 44.0;
}

std::shared_ptr<plat::TableViewCell> SubmiteOrderViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                       const plat::IndexPath &indexPath)
{
    auto cell = groupBuyCell(tableView);
    // Every cell reports to this screen, but only the quantity row shows its stepper, so only that
    // row can call getTheNumber.
    cell->setDelegate(sharedSelf(this));
    switch (indexPath.row) {
    case 0:
        cell->leftLabel()->setText(QStringLiteral("项目："));
        cell->rightLabel()->setText(GroupBuySample::itemTitle());
        cell->rightLabel()->setTextColor(plat::Color::rgb(5, 162, 217));
        break;
    case 1:
        cell->leftLabel()->setText(QStringLiteral("单价："));
        cell->rightLabel()->setText(QStringLiteral("￥26.5"));
        break;
    case 2:
        cell->leftLabel()->setText(QStringLiteral("数量："));
        // The cell is given the screen's quantity, because a reused cell may still hold an earlier
        // count.
        cell->setSumNumber(quantity_);
        cell->showStepper(true);
        break;
    default:
        cell->leftLabel()->setText(QStringLiteral("总价："));
        cell->rightLabel()->setText(Money::text(sumPrice_));
        cell->rightLabel()->setTextColor(plat::Color::rgb(204, 48, 0));
        break;
    }
    return cell;
}

void SubmiteOrderViewController::getTheNumber(int number)
{
    // A count of 3 gives a total of 3 × kPriceCents. The reload redraws the total row and sets the
    // stepper cell from quantity_ again.
    quantity_ = std::max(1, number);
    sumPrice_ = GroupBuySample::kPriceCents * quantity_;
    listView_->reloadData();
}

void SubmiteOrderViewController::submiTheOrder()
{
    // A second tap while the first push slides in opens nothing more.
    auto nav = navigationController();
    // Nothing happens when there is no navigation controller.
    if (!nav || nav->topViewController() != shared_from_this())
        return;
    auto pay = std::make_shared<PayOrderViewController>();
    // The pay screen receives an empty order id.
    pay->setPayOrderId(QString());
    nav->pushViewController(pay, true);
}

// --- PayOrderViewController -------------------------------------------------------------------

PayOrderViewController::PayOrderViewController() { setTitle(QStringLiteral("确认付款")); }
PayOrderViewController::~PayOrderViewController() = default;

void PayOrderViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    // The first payment row, "支付宝支付", starts selected.
    selected_ = 0;
    auto self = sharedSelf(this);
    std::weak_ptr<PayOrderViewController> weak = self;
    listView_ = groupBuyTable(*view(), self, self, QStringLiteral("确认支付"), [weak] {
        if (auto s = weak.lock())
            s->confirmTheOrder();
    }, &confirmOrderButton_);
}

int PayOrderViewController::numberOfSectionsInTableView(plat::TableView &) { return 2; }

// Section 0 holds the four order-detail rows, and section 1 the two payment choices.
int PayOrderViewController::numberOfRowsInSection(plat::TableView &, int section) { return section == 0 ? 4 : 2; }

std::optional<double> PayOrderViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return 44.0;
}

std::optional<double> PayOrderViewController::heightForHeaderInSection(plat::TableView &, int) { return 30.0; }

std::shared_ptr<plat::View> PayOrderViewController::viewForHeaderInSection(plat::TableView &tableView, int section)
{
    // Each header is a 20-point label inside a 30-point header.
    auto label = std::make_shared<plat::Label>(QRectF(0, 0, tableView.frame().width(), 20));
    label->setBackgroundColor(plat::Color::clearColor());
    label->setFont(plat::Font::systemFontOfSize(15));
    label->setTextColor(plat::Color::blackColor());
    label->setText(section == 0 ? QStringLiteral("订单信息") : QStringLiteral("支付方式"));
    return label;
}

std::shared_ptr<plat::TableViewCell> PayOrderViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                   const plat::IndexPath &indexPath)
{
    auto cell = groupBuyCell(tableView);
    if (indexPath.section == 0) {
        // The order section shows fixed values, quantity "1" and "￥26.5", not the previous
        // screen's quantity.
        const QString captions[] = {QStringLiteral("项目："), QStringLiteral("购买数量："), QStringLiteral("项目单价："),
                                    QStringLiteral("总额：")};
        const QString values[] = {GroupBuySample::itemTitle(), QStringLiteral("1"), QStringLiteral("￥26.5"),
                                  QStringLiteral("￥26.5")};
        // Rows past 3 repeat the total row, and rows below 0 repeat the item row.
        const int row = std::clamp(indexPath.row, 0, 3);
        cell->leftLabel()->setText(captions[row]);
        cell->rightLabel()->setText(values[row]);
        if (row == 0)
            cell->rightLabel()->setTextColor(plat::Color::rgb(5, 162, 217));
        return cell;
    }
    cell->leftLabel()->setText(indexPath.row == 0 ? QStringLiteral("支付宝支付") : QStringLiteral("储蓄卡支付"));
    // Payment rows hide the value and show the tick image; groupBuyCell undoes both when the cell
    // is reused.
    cell->rightLabel()->setHidden(true);
    cell->selectImg()->setHidden(false);
    // "pay_dot_p" marks the row equal to selected_, and every other payment row shows "pay_dot".
    cell->selectImg()->setImage(
        plat::Image::named(indexPath.row == selected_ ? QStringLiteral("pay_dot_p") : QStringLiteral("pay_dot")));
    return cell;
}

void PayOrderViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Only payment rows change the choice, and the reload redraws the dots.
    if (indexPath.section != 1)
        return;
    selected_ = indexPath.row;
    listView_->reloadData();
}

void PayOrderViewController::confirmTheOrder()
{
    // Only the first payment row leads on to changeZFB; the other row does nothing.
    if (selected_ == 0)
        changeZFB();
}

void PayOrderViewController::changeZFB() {}
