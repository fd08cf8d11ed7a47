/*
 * Shows one news item as a translucent panel below the bar. viewDidLoad adds the bar button, sets
 * the title and calls rquestData. A reply with succeed "000" goes to loadTheScrollView, which
 * places the title and time labels and a web view. The web view loads fixedPageURL rather than a
 * URL from the reply. When the page finishes, webViewDidFinishLoad fits the web view to its
 * document and sets the panel's content height from it.
 */
#include "news/LocalNewsDetailViewController.h"

#include "net/SecondServer.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "ui/BarButtons.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/UILabelHUIAddtion.h"
#include "ui/WebPageFit.h"

LocalNewsDetailViewController::LocalNewsDetailViewController() = default;
LocalNewsDetailViewController::~LocalNewsDetailViewController() = default;

void LocalNewsDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    // The panel is laid out from the bottom of the navigation bar.
    setEdgesForExtendedLayout(plat::RectEdgeNone);
    addTheRightBtn();
    // An unset or empty t_ gives the default title.
    setTitle(t_.isEmpty() ? QStringLiteral("资讯详情") : t_);
    rquestData();
}

void LocalNewsDetailViewController::addTheRightBtn()
{
    rightButton_ = setRightImageButton(*this, QStringLiteral("shoucang.png"), 25, &LocalNewsDetailViewController::Share);
}

void LocalNewsDetailViewController::rquestData()
{
    auto self = sharedSelf(this);
    // Only a reply with succeed "000" builds the panel; any other reply leaves the view without
    // one.
    requestOperation_ = LQHttpClient::ShareLQHttpClient().getTheNewsDetailWithAct(
        QStringLiteral("newsDetails"), cliendId_,
        readBehindOverlay(requests_, self, [](LocalNewsDetailViewController &s, const plat::JsonValue &reply) {
            if (reply["succeed"].string() == QLatin1String("000"))
                s.loadTheScrollView(reply["news"]);
        }));
}

void LocalNewsDetailViewController::loadTheScrollView(const plat::JsonValue &news)
{
    const double width = plat::Application::mainScreenBounds().width();
    // The view's height as loaded, the screen's: less the bar's 64 and the two 7.5 margins, the
    // panel ends 7.5 above the bottom of the view laid out below the bar.
    const double height = plat::Application::mainScreenBounds().height();
    // The panel sits 7.5 in from each side. On a 320 by 568 screen it is 305 by 489.
    scrollView_ = std::make_shared<plat::ScrollView>(QRectF(7.5, 7.5, width - 15, height - 79));
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setBackgroundColor(plat::Color::whiteColor());
    // The alpha applies to the whole panel, so the labels and the page are drawn at 0.7 too.
    scrollView_->setAlpha(0.7);
    view()->addSubview(scrollView_);
    const double panel = scrollView_->frame().width();

    titleLabel_ = UILabelHUIAddtion::labelWithFrame(QRectF(0, 5, panel, 20), plat::Color::clearColor(),
                                                    int(plat::TextAlignment::Center));
    titleLabel_->setTextColor(plat::Color::blackColor());
    titleLabel_->setFont(plat::Font::systemFontOfSize(13));
    titleLabel_->setText(news["title"].string());
    scrollView_->addSubview(titleLabel_);

    timeLabel_ = UILabelHUIAddtion::labelWithFrame(QRectF(0, 30, panel, 15), plat::Color::clearColor(),
                                                   int(plat::TextAlignment::Center));
    timeLabel_->setTextColor(plat::Color::grayColor());
    timeLabel_->setFont(plat::Font::systemFontOfSize(10));
    timeLabel_->setText(news["createtime"].string());
    scrollView_->addSubview(timeLabel_);

    webView_ = std::make_shared<plat::WebView>(QRectF(0, 50, panel, 200));
    showProgressOverlay(view(), QString(), 2);
    webView_->loadRequest(QUrl(fixedPageURL()));
    webView_->setDelegate(sharedSelf(this));
    // The web view does not scroll; the panel scrolls instead, which is why its content height is
    // later fitted to the document.
    webView_->setScrollEnabled(false);
    scrollView_->addSubview(webView_);

    // sumHeight_ is the space above the page: 5 + 20 + 5 + 15 + 5 = 50, equal to the web view's y.
    sumHeight_ = titleLabel_->frame().height() + 5 + 5 + timeLabel_->frame().height() + 5;
}

void LocalNewsDetailViewController::webViewDidFinishLoad(plat::WebView &)
{
    const auto layOut = [](LocalNewsDetailViewController &s, plat::WebView &page) {
        const double height = fitWebViewToPage(page);
        const double width = plat::Application::mainScreenBounds().width();
        // The content height is the fitted page height plus 10 plus sumHeight_. A page of 800
        // gives 860.
        s.scrollView_->setContentSize(QSizeF(width - 15, height + 10 + s.sumHeight_));
    };
    layOutAfterPageLoad(*this, &LocalNewsDetailViewController::webView_, layOut);
}

QString LocalNewsDetailViewController::fixedPageURL() { return SecondServer::buyNeedToknowPageURL(); }

// The bookmark-image button only logs and does nothing else.
void LocalNewsDetailViewController::Share() { qInfo("Share"); }
