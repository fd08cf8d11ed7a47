/*
 * Checks TheWebViewController screens against a seeded local test server. Each type string picks a
 * title and a URL under the server root. Type 6 appends a client path instead, and unknown types
 * load nothing. The page sits in a scrolling panel whose web view grows to the document's height.
 * Before each test the fixture points the shared HTTP client at the server. Each page is then
 * pushed, without animation, onto a navigation controller shown in a window.
 */
#include "ui/TheWebViewController.h"

#include "net/LQHttpClient.h"
#include "platform/view/ScrollView.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"
#include "ui/FuNavigationViewController.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class WebViewScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = TestServer::withSeed();
        // This must happen before any page is opened, so that page URLs use this server's root.
        LQHttpClient::ShareLQHttpClient().setServerRoot(server->baseUrl());
        nav = FuNavigationViewController::initWithRootViewController(std::make_shared<plat::ViewController>());
        window = showInWindow(nav);
    }
    std::shared_ptr<TheWebViewController> open(const QString &type, const QString &clientDetail = QString())
    {
        auto page = std::make_shared<TheWebViewController>();
        page->setType(type);
        // The client detail is set only when one is given, so only the merchant page receives a
        // path.
        if (!clientDetail.isNull())
            page->setClientDetail(clientDetail);
        nav->pushViewController(page, false);
        finishAnimations();
        return page;
    }
    static bool loaded(const std::shared_ptr<TheWebViewController> &page)
    {
        // A page counts as loaded once loading has finished and it has text; waitUntil returns
        // false if that never happens.
        return waitUntil([&] { return !page->webView()->isLoading() && !page->webView()->plainText().isEmpty(); });
    }

    std::unique_ptr<TestServer> server;
    std::shared_ptr<FuNavigationViewController> nav;
    std::shared_ptr<plat::Window> window;
};

TEST_F(WebViewScreen, EachTypeLoadsItsPageUnderItsTitle)
{
    const struct {
        const char *type, *title, *state;
    } pages[] = {{"0", "关于Qorvane", "0"}, {"1", "常见问题", "2"}, {"2", "用户协议", "1"}, {"3", "售后服务", "3"},
                 {"4", "如何升级", "4"},    {"5", "隐私条款", "5"}, {"7", "加入我们", "7"}, {"8", "关注我们", "8"}};
    for (const auto &p : pages) {
        SCOPED_TRACE(p.type);
        (*server)->clearRequests();
        auto page = open(p.type);
        EXPECT_EQ(page->title(), QString::fromUtf8(p.title));
        EXPECT_EQ(page->urlString(), server->baseUrl() + "mobile.do?act=pabout&state=" + p.state);
        ASSERT_TRUE(loaded(page));
        const auto requests = (*server)->requestsFor("pabout");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(sentTarget(requests[0]), QByteArray("/mobile.do?act=pabout&state=") + p.state);
        // Each page is popped, so the next one starts from the same stack.
        nav->popViewControllerAnimated(false);
        finishAnimations();
    }
}

TEST_F(WebViewScreen, AMerchantPageIsTheServerRootAndItsPath)
{
    auto page = open("6", "page/partner/1.html");
    EXPECT_EQ(page->title(), "商家详情");
    // Type 6 uses the client detail as a path under the server root.
    EXPECT_EQ(page->urlString(), server->baseUrl() + "page/partner/1.html");
    ASSERT_TRUE(loaded(page));
    ASSERT_FALSE((*server)->requests().empty());
    EXPECT_EQ((*server)->requests().front().path, "/page/partner/1.html");
}

TEST_F(WebViewScreen, AnUnknownTypeShowsNothing)
{
    // Types are matched as whole strings, so "06" is unknown just like "9" and the empty string.
    for (const char *type : {"9", "", "06"}) {
        SCOPED_TRACE(type);
        auto page = open(type);
        EXPECT_EQ(page->title(), "");
        EXPECT_TRUE(page->urlString().isEmpty());
        EXPECT_FALSE(page->webView()->isLoading());
        EXPECT_TRUE(page->webView()->url().isEmpty());
        ASSERT_TRUE(waitForQuiet());
        EXPECT_TRUE(page->webView()->plainText().trimmed().isEmpty());
        nav->popViewControllerAnimated(false);
        finishAnimations();
    }
    // None of these pages sent any request.
    EXPECT_TRUE((*server)->requests().empty());
}

TEST_F(WebViewScreen, ThePanelScrollsAndTheWebViewTakesTheDocumentHeight)
{
    QByteArray html = "<html><body><h1>常见问题</h1>";
    for (int i = 0; i < 80; ++i)
        html += "<p>问：如何领取会员卡？答：在卡片详情页点击领取即可。</p>";
    html += "</body></html>";
    (*server)->script("pabout", sample::Reply::raw(html, "text/html; charset=utf-8"));

    auto page = open("1");
    auto panel = page->scrollView();
    auto web = page->webView();
    const QRectF bounds = page->view()->bounds();
    // The panel is inset 7.5 points on each side.
    EXPECT_EQ(panel->frame(), QRectF(7.5, 7.5, bounds.width() - 15, bounds.height() - 15));
    // The alpha is a float, so it is compared with the float 0.7 widened to double.
    EXPECT_DOUBLE_EQ(panel->alpha(), double(0.7f));
    EXPECT_FALSE(panel->showsVerticalScrollIndicator());
    EXPECT_FALSE(panel->showsHorizontalScrollIndicator());
    EXPECT_FALSE(web->isScrollEnabled());
    EXPECT_EQ(web->superview(), panel);

    ASSERT_TRUE(loaded(page));
    // The web view is resized only after the page loads, so the test waits for it to outgrow the
    // panel.
    ASSERT_TRUE(waitUntil([&] { return web->frame().height() > panel->frame().height(); }));
    const double height = web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight;").toFloat();
    EXPECT_DOUBLE_EQ(web->frame().height(), height);
    EXPECT_EQ(web->frame().topLeft(), QPointF(0, 0));
    EXPECT_EQ(web->frame().width(), panel->frame().width());
    // The content width is the panel's width, 320 - 15, and its height is the document height plus
    // 10 points.
    EXPECT_EQ(panel->contentSize(), QSizeF(320 - 15, height + 10));
    EXPECT_FALSE(renderToArtifact(window, "information-page.png").isEmpty());
}

} // namespace
