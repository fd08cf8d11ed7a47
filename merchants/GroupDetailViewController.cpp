/*
 * Implements the offer detail screen and its header. GroupDetailHeadView::initWithFrame builds a
 * picture strip, two prices and a buy button, and forwards taps on the button to its weakly held
 * delegate. The controller titles the page by type_, adds a right bar button, then stacks the
 * header, fixed labels, a web view of buying notes and a zero-size buy button in a scroll view.
 * Only when the page finishes loading does webViewDidFinishLoad place that button and set the
 * scroll height. Both buy buttons end in buyRightNow, which pushes the order screen.
 */
#include "merchants/GroupDetailViewController.h"

#include "net/SecondServer.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "reservations/SubmiteOrderViewController.h"
#include "ui/BarButtons.h"
#include "ui/HUDHelpers.h"
#include "ui/WebPageFit.h"

std::shared_ptr<GroupDetailHeadView> GroupDetailHeadView::initWithFrame(const QRectF &frame, const plat::JsonValue &)
{
    auto view = std::make_shared<GroupDetailHeadView>(frame);
    view->build();
    return view;
}

void GroupDetailHeadView::build()
{
    const double f = frame().width();
    setBackgroundColor(plat::Color::whiteColor());
    strip_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, f, 134));
    strip_->setShowsHorizontalScrollIndicator(false);
    strip_->setShowsVerticalScrollIndicator(false);
    strip_->setClipsToBounds(true);
    // The content width is 692: the last picture starts at 8 + 228 × 2 = 464 and ends at 684,
    // which leaves an 8-point margin after it.
    strip_->setContentSize(QSizeF(692, 134));
    for (int i = 0; i < 3; ++i) {
        // Each step of 228 is a picture's 220-point width plus an 8-point gap, so the pictures sit
        // at x 8, 236 and 464.
        auto picture = std::make_shared<plat::ImageView>(QRectF(8 + 228 * i, 8, 220, 134));
        picture->setImage(plat::Image::named(QStringLiteral("yy.jpg")));
        strip_->addSubview(picture);
    }
    addSubview(strip_);

    const QString price = QStringLiteral("256.6元");
    const double p17 = textSizeWithFontSize(price, 17).width();
    const double p12 = textSizeWithFontSize(price, 12).width();
    priceLabel_ = std::make_shared<plat::Label>(QRectF(8, 149, p17, 20));
    priceLabel_->setFont(plat::Font::systemFontOfSize(15));
    priceLabel_->setTextColor(plat::Color::rgb(3, 145, 195));
    priceLabel_->setText(price);
    addSubview(priceLabel_);
    // The second price starts where the first label's measured width ends, at 8 + p17, so the two
    // prices read as one line.
    secondPriceLabel_ = std::make_shared<plat::Label>(QRectF(8 + p17, 151, p12, 20));
    secondPriceLabel_->setFont(plat::Font::systemFontOfSize(12));
    secondPriceLabel_->setTextColor(plat::Color::rgb(145, 146, 148));
    secondPriceLabel_->setText(QStringLiteral("26.6元"));
    addSubview(secondPriceLabel_);

    buyButton_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    // The button is placed against the right edge with an 8-point margin.
    buyButton_->setFrame(QRectF(f - 8 - 119, 141, 119, 36));
    buyButton_->setTitle(QStringLiteral("立即购买"));
    buyButton_->setTitleColor(plat::Color::whiteColor());
    buyButton_->setBackgroundImage(plat::Image::named(QStringLiteral("groupon_buy")));
    auto weak = weakSelf(this);
    // The header owns the button, so the closure holds the header weakly to avoid a cycle.
    buyButton_->addTarget([weak](plat::Control &) {
        if (auto self = weak.lock())
            self->buy();
    }, plat::ControlEventTouchUpInside);
    addSubview(buyButton_);

    auto line = std::make_shared<plat::ImageView>(QRectF(0, 187, f, 1));
    line->setImage(plat::Image::named(QStringLiteral("line")));
    addSubview(line);
}

void GroupDetailHeadView::buy()
{
    // Without a live delegate, the tap does nothing.
    if (auto d = delegate())
        d->buyRightNow();
}

GroupDetailViewController::GroupDetailViewController() = default;
GroupDetailViewController::~GroupDetailViewController() = default;

void GroupDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setEdgesForExtendedLayout(plat::RectEdgeNone);
    // Any other type leaves the title unset.
    if (type_ == QLatin1String("1"))
        setTitle(QStringLiteral("团购详情"));
    else if (type_ == QLatin1String("2"))
        setTitle(QStringLiteral("优惠详情"));
    addTheRightBtn();
    loadTheScrollView();
}

void GroupDetailViewController::addTheRightBtn()
{
    rightButton_ = setRightImageButton(*this, QStringLiteral("seconddetail_fav.png"), 25, &GroupDetailViewController::fav);
}

void GroupDetailViewController::loadTheScrollView()
{
    const double w = plat::Application::mainScreenBounds().width();
    const double p = w - 15;
    // The scroll view is inset 7.5 on every side. Its height is the view height minus 15 and 64,
    // so a 603-point view gives 524.
    scrollView_ = std::make_shared<plat::ScrollView>(QRectF(7.5, 7.5, p, view()->bounds().height() - 15 - 64));
    scrollView_->setBackgroundColor(plat::Color::whiteColor());
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    view()->addSubview(scrollView_);

    auto self = sharedSelf(this);
    headView_ = GroupDetailHeadView::initWithFrame(QRectF(0, 0, p, 179), plat::JsonValue());
    // Through this weak link, the header's buy button reaches this controller's buyRightNow.
    headView_->setDelegate(self);
    scrollView_->addSubview(headView_);

    // Each label is added to scrollView_ and then returned, so callers can configure it further.
    const auto addLabel = [this](const QRectF &frame, double size, const QColor &color, const QString &text) {
        auto label = std::make_shared<plat::Label>(frame);
        label->setFont(plat::Font::systemFontOfSize(size));
        label->setTextColor(color);
        label->setText(text);
        scrollView_->addSubview(label);
        return label;
    };
    addLabel(QRectF(8, 199, p - 16, 15), 15, plat::Color::blackColor(), QStringLiteral("泉映影城(泉城店)"));
    const QString sentence = QStringLiteral("人生若只如初见，仅售25.5元！2D/3D可兑，便宜看电影，尽享大片精彩");
    QString offer = sentence + QStringLiteral("，");
    // The text ends up as five copies of the sentence: one followed by a comma, four appended
    // here, then a closing "！".
    for (int i = 1; i < 5; ++i)
        offer += sentence;
    offer += QStringLiteral("！");
    // Measured at size 12, fitted to the label width p - 16 and a height of at most 200.
    const QSizeF size = textBoundingSizeWithFontSize(offer, 12, QSizeF(p - 16, 200));
    auto text = addLabel(QRectF(8, 224, size.width(), size.height()), 12, plat::Color::rgb(145, 146, 148), offer);
    // At most seven lines are shown, even if the measured height allows more.
    text->setNumberOfLines(7);
    text->setLineBreakMode(plat::LineBreakMode::WordWrap);
    // Each line below is placed 25 under the one before: 15 points of label and a 10-point gap.
    // With a measured height of 100, the lines fall at 334, 359, 384 and 409, and sumHeight_
    // becomes 434.
    double y = 224 + size.height() + 10;
    addLabel(QRectF(8, y, size.width(), 15), 12, plat::Color::orangeColor(), QStringLiteral("使用时间：2014.05.01-2015.05.01"));
    y += 25;
    addLabel(QRectF(8, y, size.width(), 15), 12, plat::Color::blackColor(), QStringLiteral("商家电话：0531-86012345"));
    y += 25;
    addLabel(QRectF(8, y, size.width(), 15), 12, plat::Color::blackColor(), QStringLiteral("商家地址：济南市市中区经四路岫玉广场3楼"));
    y += 25;
    addLabel(QRectF(8, y, size.width(), 15), 15, plat::Color::blackColor(), QStringLiteral("购买须知"));
    // sumHeight_ is the top of the web view, and webViewDidFinishLoad reads it again to compute
    // the scroll height.
    sumHeight_ = y + 25;

    // The web view starts only 15 high and its own scrolling is off, so its page is scrolled by
    // the outer scroll view.
    webView_ = std::make_shared<plat::WebView>(QRectF(8, sumHeight_, size.width(), 15));
    webView_->setDelegate(self);
    webView_->setScrollEnabled(false);
    scrollView_->addSubview(webView_);
    webView_->loadRequest(QUrl(SecondServer::buyNeedToknowPageURL()));

    buyButton_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    // With an empty frame the button has no area until webViewDidFinishLoad places it under the
    // page.
    buyButton_->setFrame(QRectF());
    buyButton_->setTitle(QStringLiteral("立即购买"));
    buyButton_->setTitleColor(plat::Color::whiteColor());
    buyButton_->setBackgroundImage(plat::Image::named(QStringLiteral("groupon_buy2")));
    std::weak_ptr<GroupDetailViewController> weak = self;
    buyButton_->addTarget([weak](plat::Control &) {
        if (auto s = weak.lock())
            s->buyDownClick();
    }, plat::ControlEventTouchUpInside);
    scrollView_->addSubview(buyButton_);
}

void GroupDetailViewController::webViewDidFinishLoad(plat::WebView &)
{
    // The frame is read after fitWebViewToPage has run, and the button is placed 10 points below
    // its bottom.
    const double height = fitWebViewToPage(*webView_);
    const QRectF frame = webView_->frame();
    const double w = plat::Application::mainScreenBounds().width();
    const double p = w - 15;
    buyButton_->setFrame(QRectF(8, frame.bottom() + 10, p - 16, 42));
    // The content height adds up sumHeight_, the page height, a 10-point gap, the 42-point button
    // and a 20-point margin: 434 + 300 + 72 gives 806.
    scrollView_->setContentSize(QSizeF(p, sumHeight_ + height + 10 + 42 + 20));
}

// On a failed load, the web view keeps its 15-point frame, the lower buy button keeps its empty
// frame and the scroll content size is never set.
void GroupDetailViewController::didFailLoadWithError(plat::WebView &, const plat::HttpError &) {}

void GroupDetailViewController::buyDownClick() { buyRightNow(); }

void GroupDetailViewController::buyRightNow()
{
    // A second tap while the first push slides in opens nothing more.
    auto nav = navigationController();
    // Without a navigation controller, nothing is opened either.
    if (!nav || nav->topViewController() != shared_from_this())
        return;
    auto order = std::make_shared<SubmiteOrderViewController>();
    // The order screen is always given an empty order id.
    order->setSubmiteOrderId(QString(""));
    nav->pushViewController(order, true);
}
