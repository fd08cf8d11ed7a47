/*
 * Pays for a created meal order. viewDidLoad first asks order_ whether this order and amount can
 * be paid (payable_), then hands it the sale's callbacks through sellTheMeal. After that it builds
 * the rows: title, "套餐详情" (which opens the dish list), total, amount still due, two pay-way rows
 * and the buy button. A pay-way row sets payWay_ through selectThePayWay. submite checks the way,
 * payable_ and the order's step before paying or confirming again. The sale's confirm posts the
 * order with state "1" and the payment's order number. Three further screens only set their
 * titles.
 */
#include "reservations/OrderDannerViewController.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "reservations/DannerListViewController.h"
#include "store/UserInfo.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"

#include <QJsonObject>

OrderDannerViewController::OrderDannerViewController() = default;
OrderDannerViewController::~OrderDannerViewController() = default;

QString OrderDannerViewController::amountText(const QString &money)
{
    // The amount is parsed to cents and printed again, so an unreadable amount shows as zero.
    return QStringLiteral("￥") + Money::text(Money::cents(money).value_or(0));
}

void OrderDannerViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    selectCellArray_.clear();
    // submite does nothing until a pay-way row sets payWay_ to 1 or 2.
    payWay_ = kNoPayWay;
    // The server takes no meal order of amount zero: it is refused before any payment.
    payable_ = order_.created(orderId_, sumPrice_, false) == PaidOrder::Outcome::Pay;
    auto self = sharedSelf(this);
    std::weak_ptr<OrderDannerViewController> weak = self;
    // The sale is handed to order_ before any view exists, so no tap can reach submite first. Its
    // handlers read the fields when they run.
    sellTheMeal();
    setTitle(QStringLiteral("支付"));

    const QRectF screen = plat::Application::mainScreenBounds();
    const double W = screen.width();
    mainScrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, W, screen.height()));
    mainScrollView_->setBackgroundColor(plat::Color::rgb(250, 250, 250));
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    mainScrollView_->setShowsVerticalScrollIndicator(false);
    view()->addSubview(mainScrollView_);

    auto label = [this](const QRectF &frame, const QString &text, double size, const QColor &color,
                        const QColor &background, plat::TextAlignment alignment) {
        auto l = std::make_shared<plat::Label>(frame);
        l->setFont(plat::Font::systemFontOfSize(size));
        l->setTextColor(color);
        l->setBackgroundColor(background);
        l->setTextAlignment(alignment);
        l->setText(text);
        mainScrollView_->addSubview(l);
        return l;
    };
    const QColor black = plat::Color::blackColor(), white = plat::Color::whiteColor(), clear = plat::Color::clearColor();
    const QColor red = plat::Color::rgb(250, 101, 103);
    auto line = [this](const QRectF &frame) { mainScrollView_->addSubview(AllUI::theLineView(frame)); };

    label(QRectF(22, 20, W - 44, 20), dannerTitle_, 15, black, clear, plat::TextAlignment::Left);
    line(QRectF(0, 50, W, 1));
    label(QRectF(15, 51, W - 30, 44), QStringLiteral("套餐详情"), 17, black, white, plat::TextAlignment::Left);
    auto arrow = std::make_shared<plat::ImageView>(QRectF(W - 17, 64.5, 17, 17));
    arrow->setImage(plat::Image::named(QStringLiteral("arrow_right")));
    mainScrollView_->addSubview(arrow);
    // This transparent label covers the same frame as the "套餐详情" row. Its tap makes the whole row
    // open the dish list.
    numberRightLabel_ = label(QRectF(15, 51, W - 30, 44), QStringLiteral(" "), 17, black, clear, plat::TextAlignment::Right);
    numberRightLabel_->setUserInteractionEnabled(true);
    numberRightLabel_->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &) {
        if (auto s = weak.lock())
            s->thedannerDetail();
    }));
    line(QRectF(15, 95, W - 15, 1));
    label(QRectF(15, 96, W - 30, 44), QStringLiteral("总价"), 17, black, white, plat::TextAlignment::Left);
    // The total and the amount still due both show sumPrice_.
    timeRightLabel_ = label(QRectF(15, 96, W - 30, 44), amountText(sumPrice_), 17, red, clear, plat::TextAlignment::Right);
    line(QRectF(0, 140, W, 1));
    line(QRectF(0, 166, W, 1));
    label(QRectF(15, 168, W - 30, 44), QStringLiteral("还需支付"), 17, black, white, plat::TextAlignment::Left);
    timeRightLabel2_ = label(QRectF(15, 168, W - 30, 44), amountText(sumPrice_), 17, red, clear, plat::TextAlignment::Right);
    line(QRectF(0, 213, W, 1));
    line(QRectF(0, 240, W, 1));

    // The two pay ways get tags 1 and 2, which are the only values submite accepts.
    const QJsonObject ways[] = {
        {{"img", "pay_ delivery "}, {"upTitle", "线上支付"}, {"downTitle", ""}},
        {{"img", "pay_paypal"}, {"upTitle", "支付宝支付"}, {"downTitle", "推荐支付宝用户使用"}},
    };
    const double rowY[] = {241, 302};
    for (int i = 0; i < 2; ++i) {
        auto cell = OrderPayCell::initWithFrame(QRectF(0, rowY[i], W, 60), plat::JsonValue(ways[i]));
        cell->setBackgroundColor(white);
        cell->setTag(i + 1);
        cell->setDelegate(self);
        mainScrollView_->addSubview(cell);
        selectCellArray_.push_back(cell);
        line(i == 0 ? QRectF(15, 300, W - 15, 1) : QRectF(0, 360, W, 1));
    }

    buyButton_ = plat::Button::buttonWithType(plat::ButtonType::System);
    buyButton_->setFrame(QRectF(15, 375, W - 30, 46));
    buyButton_->setTitle(QStringLiteral("立即购买"));
    buyButton_->setTitleColor(white);
    buyButton_->setBackgroundColor(red);
    buyButton_->layer().setCornerRadius(5);
    buyButton_->addTarget(
        [weak](plat::Control &) {
            if (auto s = weak.lock())
                s->submite();
        },
        plat::ControlEventTouchUpInside);
    mainScrollView_->addSubview(buyButton_);
    // 436 is the buy button's bottom edge (375 + 46 = 421) plus 15.
    mainScrollView_->setContentSize(QSizeF(W, 436));
}

void OrderDannerViewController::selectThePayWay(OrderPayCell &cell)
{
    // The tapped row's tag becomes payWay_. Every row's mark is then redrawn, so only that row
    // shows "ic_submit".
    payWay_ = cell.tag();
    for (auto &row : selectCellArray_)
        row->selectImg()->setImage(
            plat::Image::named(row->tag() == payWay_ ? QStringLiteral("ic_submit") : QStringLiteral("ic_kong")));
}

void OrderDannerViewController::submite()
{
    if (payWay_ != 1 && payWay_ != 2)
        return; // no pay way chosen yet
    // A payable_ of false, set at load, blocks payment with a toast.
    if (!payable_) {
        showToast(view(), QStringLiteral("订单金额不正确，无法支付"));
        return;
    }
    // Handed over once at a time (again after a failed payment), never again once paid; a paid
    // order whose confirm failed on its way is confirmed again.
    const PaidOrder::Step step = order_.step();
    if (step == PaidOrder::Step::Paying || step == PaidOrder::Step::Confirming || confirmed_)
        return;
    if (step == PaidOrder::Step::Unconfirmed) {
        order_.tapped();
        return;
    }
    // If pay() returns false, the user sees a toast and nothing else changes.
    if (!order_.pay(dannerTitle_))
        showToast(view(), QStringLiteral("无法发起支付"));
}

void OrderDannerViewController::thedannerDetail()
{
    auto list = std::make_shared<DannerListViewController>();
    // The list gets dannerDetail_, the pairs passed in from the detail screen.
    list->setDataArray(dannerDetail_);
    if (auto nav = navigationController())
        nav->pushViewController(list, true);
}

void OrderDannerViewController::sellTheMeal()
{
    PaidOrder::Sale sale;
    sale.confirm = [this](PayingCompletion done) {
        // The confirm sends state "1" with the client id, content, amount and the payment's order
        // number. The operation is kept in requestOperation_ and returned.
        return requestOperation_ = LQHttpClient::ShareLQHttpClient().orderDannerWithState(
                   QStringLiteral("1"), QStringLiteral("0"), clientId_, UserInfo::SharedUserfo().userId(), content_,
                   sumPrice_, order_.orderNumber(), std::move(done));
    };
    sale.confirmed = [this](const plat::JsonValue &reply) {
        // confirmed_ is set for any reply, so submite never pays again. Only the toast text
        // depends on status "200".
        confirmed_ = true;
        showToast(view(), reply["status"].string() == QLatin1String("200") ? QStringLiteral("订餐成功")
                                                                          : QStringLiteral("订餐失败,请联系Qorvane客服"));
    };
    sale.productName = [this] { return dannerTitle_; };
    sale.confirmingText = QStringLiteral("正在给您订餐");
    sale.failedText = QStringLiteral("无法发起支付");
    // shared_from_this requires this controller to be owned by a shared_ptr when viewDidLoad runs.
    order_.sell(shared_from_this(), std::move(sale));
}

// These three screens only set their titles.
void PaySuccessViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("支付成功"));
}

void ConfirmOrderViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("确认订单"));
}

void SubmitOrderViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("提交订单"));
}
