/*
 * Shows one order. viewDidLoad titles the screen by state_, adds a full-screen scroll view and
 * asks for the order by dId_. A reply with status "200" stores the order in dic_ and builds the
 * picture, title and detail page, then the bottom bar, whose button look comes from the order's
 * refund status. When the page finishes loading, the scroll content is sized to it. A tap on a
 * refundable button sends one refund request, and refundRequested_ blocks repeats.
 */
#include "account/OrderDetailViewController.h"

#include "platform/core/Format.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "platform/widgets/WebImage.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/UILabelHUIAddtion.h"
#include "ui/WebPageFit.h"

namespace {
QColor refundGrey() { return plat::Color::white(0.5, 1); }

// Title, background and whether taps count, by refund status. Only "1" can be refunded; an
// unknown status shows nothing and takes no taps.
struct RefundLook {
    QString title;
    QColor background;
    bool reacts;
};

RefundLook refundLook(const QString &status)
{
    if (status == QLatin1String("0"))
        return {QStringLiteral("不支持退款"), refundGrey(), false};
    if (status == QLatin1String("1"))
        return {QStringLiteral("退款"), plat::Color::rgb(250, 101, 103), true};
    if (status == QLatin1String("2"))
        return {QStringLiteral("退款申请中"), refundGrey(), false};
    if (status == QLatin1String("3"))
        return {QStringLiteral("退款失败"), refundGrey(), false};
    if (status == QLatin1String("4"))
        return {QStringLiteral("退款成功"), refundGrey(), false};
    return {QString(), plat::Color::clearColor(), false};
}
} // namespace

OrderDetailViewController::OrderDetailViewController() = default;
OrderDetailViewController::~OrderDetailViewController() = default;

void OrderDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    // Any state other than "0" or "1" leaves the title unset.
    if (state_ == QLatin1String("0"))
        setTitle(QStringLiteral("订单详情"));
    else if (state_ == QLatin1String("1"))
        setTitle(QStringLiteral("消费详情"));

    mainScrollView_ = std::make_shared<plat::ScrollView>(plat::Application::mainScreenBounds());
    mainScrollView_->setBackgroundColor(plat::Color::clearColor());
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    mainScrollView_->setShowsVerticalScrollIndicator(false);
    view()->addSubview(mainScrollView_);
    requestData();
}

void OrderDetailViewController::requestData()
{
    // The reply reaches detailReplied through readBehindOverlay, with requests_ and a shared
    // pointer to this screen; the operation is kept in requestCategoryOperation_.
    requestCategoryOperation_ = LQHttpClient::ShareLQHttpClient().myOrderListWithUserId(
        dId_, QStringLiteral("1"), state_, QString(""), QString(""),
        readBehindOverlay(requests_, sharedSelf(this),
                          &OrderDetailViewController::detailReplied));
}

void OrderDetailViewController::detailReplied(const plat::JsonValue &reply)
{
    // Any other status leaves dic_ as it was and builds nothing, so the screen keeps only the
    // empty scroll view and gets no bottom bar.
    if (reply["status"].string() != QLatin1String("200"))
        return;
    dic_ = reply["orderlist"];
    loadTheMainScrollView();
    loadTheBottomView();
}

void OrderDetailViewController::loadTheMainScrollView()
{
    const double w = plat::Application::mainScreenBounds().width();
    const QString root = LQHttpClient::ShareLQHttpClient().serverRoot();

    // The picture is inset 75 on each side and 110 high, with its rounded corners clipped. Its URL
    // is the server root followed by the order's "image" value, with "moren" as the placeholder.
    auto picture = std::make_shared<plat::ImageView>(QRectF(75, 15, w - 150, 110));
    picture->layer().setCornerRadius(10);
    picture->setClipsToBounds(true);
    picture->setBackgroundColor(plat::Color::redColor());
    plat::setImageWithURL(*picture, plat::format("%@%@", {root, dic_["image"]}),
                          plat::Image::named(QStringLiteral("moren")));
    mainScrollView_->addSubview(picture);

    auto title = UILabelHUIAddtion::labelWithFrame(QRectF(0, 140, w, 20), plat::Color::clearColor(), 1);
    title->setFont(plat::Font::systemFontOfSize(17));
    title->setTextColor(plat::Color::blackColor());
    title->setText(dic_["title"].string());
    mainScrollView_->addSubview(title);

    const QRectF t = title->frame();
    // The page sits 10 below the title, at y 170, and starts 100 high. Its own scrolling is off,
    // so the outer scroll view scrolls it once resized.
    webView_ = std::make_shared<plat::WebView>(QRectF(0, t.y() + t.height() + 10, w, 100));
    webView_->loadRequest(QUrl(plat::format("%@%@", {root, dic_["iosContent"]})));
    webView_->setDelegate(sharedSelf(this));
    webView_->setScrollEnabled(false);
    mainScrollView_->addSubview(webView_);
}

void OrderDetailViewController::webViewDidFinishLoad(plat::WebView &)
{
    const auto layOut = [](OrderDetailViewController &s, plat::WebView &page) {
        const double w = plat::Application::mainScreenBounds().width();
        const double height = fitWebViewToPage(page);
        // The content height is the page's top plus its fitted height plus a 15 margin: a page at
        // 170 fitted to 400 gives 585.
        s.mainScrollView_->setContentSize(QSizeF(w, page.frame().y() + height + 15));
    };
    layOutAfterPageLoad(*this, &OrderDetailViewController::webView_, layOut);
}

void OrderDetailViewController::loadTheBottomView()
{
    const QRectF screen = plat::Application::mainScreenBounds();
    const double w = screen.width(), h = screen.height();
    auto bar = std::make_shared<plat::View>(QRectF(0, h - 60, w, 60));
    view()->addSubview(bar);
    bar->addSubview(AllUI::theLineView(QRectF(0, 0, w, 1)));

    const RefundLook look = refundLook(dic_["status"].string());
    button_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    // The 270-wide button is centred: on a 320-wide screen, (320 − 270) × 0.5 = 25. At y 15 and 30
    // high, it sits in the middle of the 60-high bar.
    button_->setFrame(QRectF(double(float(w - 270) * 0.5f), 15, 270, 30));
    button_->setTitle(look.title);
    button_->setBackgroundColor(look.background);
    // The target is added for every status; only the look's reacts flag decides whether taps reach
    // it.
    button_->setUserInteractionEnabled(look.reacts);
    auto weak = weakSelf(this);
    button_->addTarget(
        [weak](plat::Control &) {
            if (auto self = weak.lock())
                self->tuiKuan();
        },
        plat::ControlEventTouchUpInside);
    button_->layer().setCornerRadius(5);
    bar->addSubview(button_);
}

void OrderDetailViewController::tuiKuan()
{
    // One request at a time; after an accepted one the button is done.
    if (refundRequested_ || !button_ || !button_->isUserInteractionEnabled())
        return;
    // The flag is set before the request goes out, so a second tap meanwhile returns at once.
    refundRequested_ = true;
    // A request that fails on its way gives the button back, as a refused one does.
    requestCategoryOperation_ = LQHttpClient::ShareLQHttpClient().cancleTheUpCardWithCardId(
        dId_, QString(""), QStringLiteral("2"),
        actBehindOverlay<OrderDetailViewController>(
            requests_, sharedSelf(this), QString(), &OrderDetailViewController::refundReplied,
            [](OrderDetailViewController &s) { s.refundRequested_ = false; }, 1, 2));
}

void OrderDetailViewController::refundReplied(const plat::JsonValue &reply)
{
    if (reply["status"].string() != QLatin1String("200")) {
        // A refusal clears the flag while the button still takes taps, so another request can be
        // made.
        refundRequested_ = false;
        return;
    }
    auto weak = weakSelf(this);
    // On success the flag stays set. The button changes only when the toast ends, to the grey and
    // title of status "2". The callback holds the screen weakly and does nothing if the screen or
    // its button is gone.
    showToast(view(), QStringLiteral("退款申请中"), [weak] {
        auto self = weak.lock();
        if (!self || !self->button_)
            return;
        self->button_->setUserInteractionEnabled(false);
        self->button_->setBackgroundColor(refundGrey());
        self->button_->setTitle(QStringLiteral("退款申请中"));
    });
}
