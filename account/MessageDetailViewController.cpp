/*
 * Fetches one message on load and shows it in a scroll view: title, time, and a web page for the
 * body whose height is known only after it loads. replied builds the layout and posts "TheCount"
 * with the message's count. webViewDidFinishLoad then sets the scroll view's content height from
 * the fitted page plus the header height stored in sumHeight_.
 */
#include "account/MessageDetailViewController.h"

#include "platform/core/NotificationCenter.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "store/UserInfo.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/UILabelHUIAddtion.h"
#include "ui/WebPageFit.h"

MessageDetailViewController::MessageDetailViewController() = default;
MessageDetailViewController::~MessageDetailViewController() = default;

void MessageDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("消息详情"));
    requestData();
}

void MessageDetailViewController::requestData()
{
    auto self = sharedSelf(this);
    // Asks for message mId_ of the current user; the reply goes to replied.
    LQHttpClient::ShareLQHttpClient().theMessageWithUserId(
        UserInfo::SharedUserfo().userId(), mId_, QStringLiteral("1"), QString(""),
        readBehindOverlay(requests_, self, &MessageDetailViewController::replied));
}

void MessageDetailViewController::replied(const plat::JsonValue &reply)
{
    // On any status other than "200", only a toast shows and no scroll view is built.
    if (reply["status"].string() != QLatin1String("200")) {
        showToast(view(), QStringLiteral("暂无消息"));
        return;
    }
    dic_ = reply["notice"];
    loadTheScrollView(dic_);
    // Posted after the layout is built, with the message's count as the notification's object.
    plat::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("TheCount"),
                                                                   dic_["count"].raw().toVariant());
}

void MessageDetailViewController::loadTheScrollView(const plat::JsonValue &message)
{
    const double w = plat::Application::mainScreenBounds().width();
    // A previous scroll view is removed first, so a second load does not stack views.
    if (scrollView_)
        scrollView_->removeFromSuperview();
    // Inset 7.5 on each side and starting at 64; with a 667-high view the height is 667 - 79 =
    // 588.
    scrollView_ = std::make_shared<plat::ScrollView>(QRectF(7.5, 64, w - 15, view()->bounds().height() - 15 - 64));
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setBackgroundColor(plat::Color::whiteColor());
    scrollView_->setAlpha(0.7);
    view()->addSubview(scrollView_);
    const double width = scrollView_->bounds().width();

    auto title = UILabelHUIAddtion::labelWithFrame(QRectF(0, 5, width, 20), plat::Color::clearColor(), 1);
    title->setTextColor(plat::Color::blackColor());
    title->setFont(plat::Font::systemFontOfSize(13));
    title->setText(message["title"].string());
    scrollView_->addSubview(title);

    auto time = UILabelHUIAddtion::labelWithFrame(QRectF(0, 30, width, 15), plat::Color::clearColor(), 1);
    time->setTextColor(plat::Color::grayColor());
    time->setFont(plat::Font::systemFontOfSize(10));
    time->setText(message["createtime"].string());
    scrollView_->addSubview(time);

    webView_ = std::make_shared<plat::WebView>(QRectF(0, 50, width, 200));
    webView_->setDelegate(sharedSelf(this));
    // The web view does not scroll itself, so the outer scroll view carries the page once its
    // content size grows.
    webView_->setScrollEnabled(false);
    scrollView_->addSubview(webView_);
    showProgressOverlay(view(), QString(), 2);
    // The page address is the server root with the message's "iosContent" appended.
    webView_->loadRequest(QUrl(LQHttpClient::ShareLQHttpClient().serverRoot() + message["iosContent"].text()));

    // With the frames set above, this is 20 + 5 + 5 + 15 + 5 = 50, the web view's top offset.
    sumHeight_ = title->frame().height() + 5 + 5 + time->frame().height() + 5;
}

void MessageDetailViewController::webViewDidFinishLoad(plat::WebView &)
{
    const auto layOut = [](MessageDetailViewController &s, plat::WebView &page) {
        const double w = plat::Application::mainScreenBounds().width();
        // For a page fitted to 400, the content height is 400 + 10 + 50 = 460.
        s.scrollView_->setContentSize(QSizeF(w - 15, fitWebViewToPage(page) + 5 + 5 + s.sumHeight_));
    };
    layOutAfterPageLoad(*this, &MessageDetailViewController::webView_, layOut);
}
