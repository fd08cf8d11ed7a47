/*
 * Maps a page type to a title and a server address through the kPages table, then shows that
 * address in a web view. pageFor is the one lookup used by titleForType, urlForType and
 * viewDidLoad, so all three agree on which types exist. The view is built in viewDidLoad.
 * webViewDidFinishLoad later sizes the scroll area from the loaded page's height.
 */
#include "ui/TheWebViewController.h"

#include "net/LQHttpClient.h"
#include "platform/core/Format.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/ScrollView.h"
#include "ui/WebPageFit.h"

namespace {
struct Page {
    const char *type;
    const char *title;
    int state; // pabout page; -1: the merchant page
};

// The numbered pages; "1" and "2" ask for each other's page number on purpose.
constexpr Page kPages[] = {
    {"0", "关于Qorvane", 0}, {"1", "常见问题", 2}, {"2", "用户协议", 1}, {"3", "售后服务", 3}, {"4", "如何升级", 4},
    {"5", "隐私条款", 5},   {"6", "商家详情", -1}, {"7", "加入我们", 7}, {"8", "关注我们", 8},
};

// Linear search over the nine entries; the first entry whose type matches exactly wins.
const Page *pageFor(const QString &type)
{
    for (const Page &page : kPages)
        if (type == QLatin1String(page.type))
            return &page;
    return nullptr;
}
} // namespace

TheWebViewController::TheWebViewController() = default;
TheWebViewController::~TheWebViewController() = default;

QString TheWebViewController::titleForType(const QString &type)
{
    const Page *page = pageFor(type);
    return page ? QString::fromUtf8(page->title) : QString();
}

QString TheWebViewController::urlForType(const QString &type, const QString &clientDetail)
{
    const Page *page = pageFor(type);
    if (!page)
        return QString();
    const QString root = LQHttpClient::ShareLQHttpClient().serverRoot();
    // A negative state means the merchant page. For it, clientDetail is appended straight after
    // the server root.
    if (page->state < 0)
        return plat::format(QStringLiteral("%@%@"), {root, clientDetail});
    // For example, type "3" gives the server root followed by "mobile.do?act=pabout&state=3".
    return plat::format(QStringLiteral("%@mobile.do?act=pabout&state=%d"), {root, page->state});
}

void TheWebViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    urlString_ = QString(QLatin1String(""));
    // An unknown type leaves the title unset and the address empty.
    if (pageFor(type_)) {
        setTitle(titleForType(type_));
        urlString_ = urlForType(type_, clientDetail_);
    }

    const double width = plat::Application::mainScreenBounds().width();
    const double height = view()->bounds().height();
    // The panel is inset 7.5 points on every side, hence the 15 taken from both the width and the
    // height.
    scrollView_ = std::make_shared<plat::ScrollView>(QRectF(7.5, 7.5, width - 15, height - 15));
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setBackgroundColor(plat::Color::whiteColor());
    scrollView_->setAlpha(0.7f);
    view()->addSubview(scrollView_);

    const QSizeF panel = scrollView_->bounds().size();
    webView_ = std::make_shared<plat::WebView>(QRectF(0, 0, panel.width(), panel.height()));
    webView_->loadRequest(QUrl(urlString_));
    webView_->setDelegate(sharedSelf(this));
    webView_->setScrollEnabled(false);
    scrollView_->addSubview(webView_);
}

void TheWebViewController::webViewDidFinishLoad(plat::WebView &webView)
{
    // The scroll content is the fitted page height plus 5 points above and 5 below. Its width
    // matches the panel's inset width.
    const double height = fitWebViewToPage(webView);
    const double width = plat::Application::mainScreenBounds().width();
    if (scrollView_)
        scrollView_->setContentSize(QSizeF(width - 15, height + 5 + 5));
}
