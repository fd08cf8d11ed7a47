/*
 * Shows a merchant's details. viewDidLoad adds the right button and requests the details. A reply
 * whose `succeed` is "000" builds the scroll panel once: labels filled from `partner`, a web view
 * loading a fixed page, and the bottom contact bar. When the page finishes loading, the web view
 * is fitted to the page height, the scroll extent is set, and a row of three bundled pictures is
 * placed under the page. Tapping a picture opens it full screen.
 */
#include "merchants/ClientDetailViewController.h"

#include "net/SecondServer.h"
#include "platform/core/Format.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "platform/widgets/ImageViewer.h"
#include "ui/BarButtons.h"
#include "ui/ClientBottomView.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/WebPageFit.h"

#include <QJsonObject>

ClientDetailViewController::ClientDetailViewController() = default;
ClientDetailViewController::~ClientDetailViewController() = default;

void ClientDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setEdgesForExtendedLayout(plat::RectEdgeNone);
    setTitle(QStringLiteral("商家详情"));
    addTheRightBtn();
    requestData();
}

void ClientDetailViewController::addTheRightBtn()
{
    rightButton_ = setRightImageButton(*this, QStringLiteral("shoucang.png"), 25, &ClientDetailViewController::Share);
}

void ClientDetailViewController::requestData()
{
    auto self = sharedSelf(this);
    requestOperation_ = LQHttpClient::ShareLQHttpClient().getTheClientDetailWithAct(
        QStringLiteral("partnerDetails"), clientDetailId_,
        readBehindOverlay(requests_, self, [](ClientDetailViewController &s, const plat::JsonValue &reply) {
            // The scroll-view check makes sure the panel is built only once. Any reply whose
            // `succeed` is not "000" leaves the screen empty.
            if (reply["succeed"].string() == QLatin1String("000") && !s.scrollView_)
                s.loadTheScrollView(reply["partner"]);
        }));
}

void ClientDetailViewController::loadTheScrollView(const plat::JsonValue &partner)
{
    const QRectF screen = plat::Application::mainScreenBounds();
    const double w = screen.width();
    const double p = w - 15;
    // The panel is inset 7.5 on each side (p = w - 15), and its height leaves room below for the
    // 50-high bottom bar. For example, a 667-high screen gives 667 - 64 - 15 - 50 = 538.
    scrollView_ = std::make_shared<plat::ScrollView>(QRectF(7.5, 7.5, p, screen.height() - 64 - 15 - 50));
    scrollView_->setBackgroundColor(plat::Color::white(1.0, 0.7));
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    view()->addSubview(scrollView_);

    // Each label gets a clear background and black text. It is added to the panel and also kept in
    // labels_ in creation order.
    const auto addLabel = [this](const QRectF &frame, const QFont &font, const QString &text) {
        auto label = std::make_shared<plat::Label>(frame);
        label->setBackgroundColor(plat::Color::clearColor());
        label->setTextColor(plat::Color::blackColor());
        label->setFont(font);
        label->setText(text);
        scrollView_->addSubview(label);
        labels_.push_back(label);
    };
    // A 1-high divider across the full panel width.
    const auto addLine = [this, p](double y) {
        auto line = std::make_shared<plat::ImageView>(QRectF(0, y, p, 1));
        line->setImage(plat::Image::named(QStringLiteral("line")));
        scrollView_->addSubview(line);
    };
    addLabel(QRectF(8, 10, p - 16, 20), plat::Font::boldSystemFontOfSize(17), partner["title"].string());
    auto clock = std::make_shared<plat::ImageView>(QRectF(8, 35, 11, 11));
    clock->setImage(plat::Image::named(QStringLiteral("seconddetail_time")));
    scrollView_->addSubview(clock);
    addLabel(QRectF(19, 35, 150, 11), plat::Font::systemFontOfSize(10),
             plat::format(QStringLiteral("发布时间:%@"), {partner["createtime"].string()}));
    addLine(56);
    addLabel(QRectF(8, 67, p, 15), plat::Font::systemFontOfSize(10),
             plat::format(QStringLiteral("地址:%@"), {partner["address"].string()}));
    addLabel(QRectF(8, 82, p, 15), plat::Font::systemFontOfSize(10),
             plat::format(QStringLiteral("电话:%@"), {partner["mobile"].string()}));
    addLine(107);
    addLabel(QRectF(8, 118, 200, 15), plat::Font::systemFontOfSize(15), QStringLiteral("详细信息"));

    // The web view starts at 143, 10 below the "详细信息" heading (118 + 15 = 133). The later extent
    // and picture positions are measured from here.
    sumHeight_ = 143;
    // The web view starts only 15 high and is resized once the page loads. Its own scrolling is
    // off, so only the outer panel scrolls.
    webView_ = std::make_shared<plat::WebView>(QRectF(8, sumHeight_, p - 16, 15));
    webView_->setDelegate(sharedSelf(this));
    webView_->setScrollEnabled(false);
    scrollView_->addSubview(webView_);
    // The page is the same fixed SecondServer page for every merchant; it does not depend on
    // `partner`.
    webView_->loadRequest(QUrl(SecondServer::buyNeedToknowPageURL()));

    const QRectF panel = scrollView_->frame();
    QJsonObject info{{"identity", partner["identity"].string()},
                     {"contacts", partner["contacts"].string()},
                     {"mobile", partner["mobile"].string()}};
    // The bar sits 7.5 under the panel's bottom edge; for example, a panel at y 7.5 and 538 high
    // puts the bar at 553.
    bottomView_ = ClientBottomView::initWithFrame(QRectF(0, panel.y() + panel.height() + 7.5, w, 50),
                                                  plat::JsonValue(info), false);
    view()->addSubview(bottomView_);
}

void ClientDetailViewController::webViewDidFinishLoad(plat::WebView &)
{
    // The overlay is hidden on every finished load, before the guards below.
    hideOverlayAfterPageLoad(view());
    // Nothing more happens before the web view exists, or once pictures have been laid. A second
    // finished load therefore does not add another row.
    if (!webView_ || !pictures_.empty())
        return;
    const double height = fitWebViewToPage(*webView_);
    const double w = plat::Application::mainScreenBounds().width();
    // The extent covers the 143 above the page, the page itself, 15 above the 60-high pictures and
    // 15 below them (30 + 60).
    scrollView_->setContentSize(QSizeF(w - 15, height + sumHeight_ + 30 + 60));
    // The row starts right under the fitted web view, at its height plus 143.
    thePictureWall({QStringLiteral("yy.jpg"), QStringLiteral("y.jpg"), QStringLiteral("yy.jpg")}, height + sumHeight_,
                   scrollView_->frame().width());
}

// A page that fails is ignored: no pictures, no scroll extent.
void ClientDetailViewController::didFailLoadWithError(plat::WebView &, const plat::HttpError &) {}

void ClientDetailViewController::thePictureWall(const QStringList &names, double imgY, double width)
{
    // The gap assumes three 80-wide pictures with four equal gaps. For example, width 360 gives b
    // = 30, so the pictures sit at x 30, 140 and 250.
    const double b = (width - 240) / 4;
    auto weak = weakSelf(this);
    for (int i = 0; i < names.size(); ++i) {
        auto picture = std::make_shared<plat::ImageView>(QRectF(b + (b + 80) * i, imgY + 15, 80, 60));
        picture->setImage(plat::Image::named(names[i]));
        picture->setUserInteractionEnabled(true);
        std::weak_ptr<plat::ImageView> weakPicture = picture;
        // The controller and the picture are captured weakly, because the closure lives inside the
        // picture; the tap acts only while both exist.
        picture->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak, weakPicture](plat::GestureRecognizer &) {
            auto self = weak.lock();
            auto tapped = weakPicture.lock();
            if (self && tapped)
                self->scaleTheImg(tapped);
        }));
        scrollView_->addSubview(picture);
        pictures_.push_back(picture);
    }
}

void ClientDetailViewController::scaleTheImg(const std::shared_ptr<plat::ImageView> &view)
{
    // A picture view with no image is ignored.
    if (view && view->image())
        plat::ImageViewer::showImage(view->image(), view->window());
}
