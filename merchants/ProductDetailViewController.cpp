/*
 * Shows one product. viewDidLoad makes a screen-sized scroll view and requests the product by
 * productId_. The first reply with status "200" is kept in dic_ and builds the header, with a web
 * view below it. When the page finishes loading, the scroll view's content height is set to the
 * web view's top plus the page height plus 15.
 */
#include "merchants/ProductDetailViewController.h"

#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/widgets/ImageViewer.h"
#include "platform/widgets/ProgressHUD.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/WebPageFit.h"

#include <QUrl>

void ProductDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("产品详情"));
    const QRectF screen = plat::Application::mainScreenBounds();
    mainScrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, screen.width(), screen.height()));
    mainScrollView_->setShowsVerticalScrollIndicator(false);
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    view()->addSubview(mainScrollView_);
    reuqestData();
}

void ProductDetailViewController::reuqestData()
{
    auto self = sharedSelf(this);
    requestOperation_ = LQHttpClient::ShareLQHttpClient().theProductDetailWithProductId(
        productId_, readBehindOverlay(requests_, self, [](ProductDetailViewController &s, const plat::JsonValue &reply) {
            // The isAbsent check stops a second reply from adding a second header and web view.
            if (reply["status"].string() == QLatin1String("200") && s.dic_.isAbsent()) {
                s.dic_ = reply;
                s.loadTheMainScrollView();
            }
        }));
}

void ProductDetailViewController::loadTheMainScrollView()
{
    const QRectF screen = plat::Application::mainScreenBounds();
    const double w = screen.width();
    auto self = sharedSelf(this);
    // The header gets the whole reply, and its title, stars and comment count come from the
    // reply's top level.
    headView_ = ClientDetailHeadView::initWithFrame(QRectF(0, 0, w, 210), dic_, dic_["title"].text(), dic_["star"],
                                                    dic_["comments"]);
    headView_->setBackgroundColor(plat::Color::whiteColor());
    headView_->setDelegate(self);
    mainScrollView_->addSubview(headView_);

    webView_ = std::make_shared<plat::WebView>(QRectF(0, 210, w, screen.height() - 210));
    webView_->setDelegate(self);
    // The web view does not scroll on its own. The outer scroll view moves the header and the page
    // together once its content size is set after load.
    webView_->setScrollEnabled(false);
    mainScrollView_->addSubview(webView_);
    // The page's path is relative to the server root.
    const QString path = dic_["iosDetail"].text();
    // With no path nothing is loaded, so no finished load ever sets the content size.
    if (!path.isEmpty())
        webView_->loadRequest(QUrl(LQHttpClient::ShareLQHttpClient().serverRoot() + path));
}

void ProductDetailViewController::webViewDidFinishLoad(plat::WebView &)
{
    const auto layOut = [](ProductDetailViewController &s, plat::WebView &page) {
        // For example, a page 800 points tall under a header ending at 210 makes the content 210 +
        // 800 + 15 = 1025.
        const double height = fitWebViewToPage(page);
        s.mainScrollView_->setContentSize(
            QSizeF(plat::Application::mainScreenBounds().width(), page.frame().y() + height + 15));
    };
    layOutAfterPageLoad(*this, &ProductDetailViewController::webView_, layOut);
}

void ProductDetailViewController::ZoomIngThePicture(plat::ImageView &imageView)
{
    // Tapping a picture that has no image yet opens nothing.
    if (auto image = imageView.image())
        plat::ImageViewer::showImage(image, view()->window());
}
