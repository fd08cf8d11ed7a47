/*
 * Builds the shared pieces of the card detail screens. Each builder reads the main screen's width
 * and adds its views to the given scroll view at fixed y offsets: the card face covers 0 to 172,
 * and the heading, web page and merchant row cover 254 to 392. The page starts 30 points tall.
 * Once it has loaded, fitPage grows the web view and returns its new bottom, which is the y a
 * caller needs to move the returned merchant row below the page. The two anonymous-namespace
 * helpers draw the heading and the merchant row, and kindWord maps a card kind code to its word.
 */
#include "cards/CardDetailParts.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "platform/view/WebView.h"
#include "platform/widgets/WebImage.h"
#include "cards/CardView.h"
#include "net/LQHttpClient.h"
#include "ui/AllUI.h"
#include "ui/UILabelHUIAddtion.h"
#include "ui/WebPageFit.h"

namespace {
// The 44-point heading "会员卡详情" with its icon and the up arrow, at y in `parent`.
void addDetailHeading(const std::shared_ptr<plat::View> &parent, double y)
{
    const double w = plat::Application::mainScreenBounds().width();
    // The row is clear, so the scroll view's background shows through behind the icon, label and
    // arrow.
    auto head = std::make_shared<plat::View>(QRectF(0, y, w, 44));
    head->setBackgroundColor(plat::Color::clearColor());
    parent->addSubview(head);
    // The icon and the arrow share the row's vertical centre: 13 + 18 / 2 = 22 and 17.5 + 9 / 2 =
    // 22, half of the 44-point height.
    auto icon = std::make_shared<plat::ImageView>(QRectF(22.5, 13, 18, 18));
    icon->setImage(plat::Image::named(QStringLiteral("privi")));
    head->addSubview(icon);
    auto label = UILabelHUIAddtion::labelWithFrame(QRectF(45.5, 0, w - 68, 44), plat::Color::clearColor(), 0);
    label->setText(QStringLiteral("会员卡详情"));
    label->setTextColor(plat::Color::blackColor());
    label->setFont(plat::Font::systemFontOfSize(15));
    head->addSubview(label);
    auto arrow = std::make_shared<plat::ImageView>(QRectF(w - 26.5, 17.5, 14, 9));
    arrow->setImage(plat::Image::named(QStringLiteral("arrow_up")));
    head->addSubview(arrow);
}

// The white 47-point row "查看商户信息" with its arrow and separators; a tap runs `open`.
std::shared_ptr<plat::View> merchantBar(double y, std::function<void()> open)
{
    const double w = plat::Application::mainScreenBounds().width();
    auto bar = std::make_shared<plat::View>(QRectF(0, y, w, 47));
    bar->setBackgroundColor(plat::Color::whiteColor());
    auto label = UILabelHUIAddtion::labelWithFrame(QRectF(22.5, 1, 200, 45), plat::Color::clearColor(), 0);
    label->setText(QStringLiteral("查看商户信息"));
    label->setTextColor(plat::Color::blackColor());
    label->setFont(plat::Font::systemFontOfSize(15));
    bar->addSubview(label);
    // The arrow is centred on the 47-point row: 15 + 17 / 2 = 23.5.
    auto arrow = std::make_shared<plat::ImageView>(QRectF(w - 32, 15, 17, 17));
    arrow->setImage(plat::Image::named(QStringLiteral("arrow_right")));
    bar->addSubview(arrow);
    // The separators take the row's first and last point, and the label at y 1, 45 tall, sits
    // between them.
    bar->addSubview(AllUI::theLineView(QRectF(0, 0, w, 1)));
    bar->addSubview(AllUI::theLineView(QRectF(0, 46, w, 1)));
    // The recognizer's closure owns the moved `open`, and a tap anywhere on the row runs it, not
    // only on the label or arrow.
    bar->addGestureRecognizer(
        std::make_shared<plat::TapGestureRecognizer>([open = std::move(open)](plat::GestureRecognizer &) { open(); }));
    return bar;
}

} // namespace

namespace CardDetailParts {

std::shared_ptr<CardView> addCardFace(const std::shared_ptr<plat::ScrollView> &scroll, const QString &imagePath,
                                      const QString &title)
{
    const double w = plat::Application::mainScreenBounds().width();
    // The face below is inset so the background shows evenly around it: 13 above and 172 - 13 -
    // 146 = 13 below, and 30 on each side (w - 60 wide).
    auto background = std::make_shared<plat::ImageView>(QRectF(0, 0, w, 172));
    background->setImage(plat::Image::named(QStringLiteral("card_bg")));
    scroll->addSubview(background);
    auto face = CardView::initWithFrame(QRectF(30, 13, w - 60, 146));
    // The placeholder image shows in the face's picture until the image at the client's picture
    // address for `imagePath` has loaded.
    plat::setImageWithURL(*face->backgroundCard(), LQHttpClient::ShareLQHttpClient().pictureURL(imagePath),
                          plat::Image::named(QStringLiteral("1")));
    face->upLeftLabel()->setText(title);
    scroll->addSubview(face);
    return face;
}

double fitPage(plat::WebView &webView)
{
    const double w = plat::Application::mainScreenBounds().width();
    // `h` is the page's full height; the separator is drawn in the web view's own coordinates on
    // its last point.
    const double h = fitWebViewToPage(webView);
    webView.addSubview(AllUI::theLineView(QRectF(0, h - 1, w, 1)));
    // The bottom is measured in the parent's coordinates, e.g. a page at y 300 that grows to h 500
    // returns 800.
    return webView.frame().y() + h;
}

PageAndMerchantBar addPageAndMerchantBar(const std::shared_ptr<plat::ScrollView> &scroll, const QString &pagePath,
                                         const std::shared_ptr<plat::WebViewDelegate> &delegate,
                                         std::function<void()> openMerchant)
{
    const double w = plat::Application::mainScreenBounds().width();
    // The separators at 254 and 299 bracket the 44-point heading drawn from 255 to 299; the page
    // starts on the next point, 300.
    scroll->addSubview(AllUI::theLineView(QRectF(0, 254, w, 1)));
    addDetailHeading(scroll, 255);
    scroll->addSubview(AllUI::theLineView(QRectF(0, 299, w, 1)));

    auto page = std::make_shared<plat::WebView>(QRectF(0, 300, w, 30));
    // The page does not scroll by itself; its whole height is taken by fitPage, and the outer
    // scroll view does the scrolling.
    page->setScrollEnabled(false);
    page->setDelegate(delegate);
    const QString address = LQHttpClient::ShareLQHttpClient().pictureURL(pagePath);
    // An empty address loads nothing and leaves the web view 30 points tall and blank.
    if (!address.isEmpty())
        page->loadRequest(QUrl(address));
    scroll->addSubview(page);

    // 345 = 300 + 30 + 15: the row sits 15 points under the page's starting height and needs
    // moving once the page grows.
    auto bar = merchantBar(345, std::move(openMerchant));
    scroll->addSubview(bar);
    return {page, bar};
}

std::shared_ptr<plat::View> navButton(const QString &imageName, std::function<void()> action)
{
    auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
    // The size is fixed at 26 x 26 whatever the image's own size.
    button->setFrame(QRectF(0, 0, 26, 26));
    button->setBackgroundColor(plat::Color::clearColor());
    button->setBackgroundImage(plat::Image::named(imageName));
    // The target owns the moved action and runs it on a touch that ends inside the button.
    button->addTarget([action = std::move(action)](plat::Control &) { action(); }, plat::ControlEventTouchUpInside);
    return button;
}

QString kindWord(const QString &state)
{
    // The match is exact, so values such as "01" or " 1" get the empty string.
    if (state == QLatin1String("0"))
        return QStringLiteral("优惠卡");
    if (state == QLatin1String("1"))
        return QStringLiteral("打折卡");
    if (state == QLatin1String("2"))
        return QStringLiteral("计次卡");
    if (state == QLatin1String("3"))
        return QStringLiteral("储值卡");
    return {};
}

} // namespace CardDetailParts
