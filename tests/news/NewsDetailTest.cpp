/*
 * Tests the local news detail screen: the title it picks, the article request, the panel layout,
 * sizing the embedded page to its document height, which server serves that page, failures, and
 * the right button. open() sets the id and the title only when they are non-null, so a null
 * QString leaves the controller's default. pageSized waits for the web view to exist, finish
 * loading, leave its first height of 200 and lose its overlay. gLog and recordLog collect Qt log
 * messages while a handler is installed.
 */
#include "news/LocalNewsDetailViewController.h"

#include "platform/core/UserDefaults.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "tests/news/NewsTesting.h"
#include "tests/support/HudTesting.h"

using namespace news_testing;

namespace {

// A global, because qInstallMessageHandler takes a plain function that cannot capture a test's
// state.
QStringList gLog;
void recordLog(QtMsgType, const QMessageLogContext &, const QString &message) { gLog << message; }

class NewsDetail : public NewsScreens {
protected:
    std::shared_ptr<LocalNewsDetailViewController> open(const QString &id, const QString &title = QString())
    {
        auto detail = std::make_shared<LocalNewsDetailViewController>();
        // isNull, not isEmpty: an empty string is still passed on, and the title test shows it
        // also gives the default.
        if (!id.isNull())
            detail->setCliendId(id);
        if (!title.isNull())
            detail->setT(title);
        push(detail);
        return detail;
    }
    // The panel has been built and the page has loaded and been measured.
    bool pageSized(const std::shared_ptr<LocalNewsDetailViewController> &detail)
    {
        return waitUntil([&] {
            // 200 is the web view's first height, which it keeps when its page fails, so any other
            // height means the page was measured.
            return detail->webView() && !detail->webView()->isLoading() && detail->webView()->frame().height() != 200
                   && !overlayShown(detail->view());
        });
    }
};

TEST_F(NewsDetail, TheTitleIsTheOpenersOrTheDefault)
{
    const struct {
        QString t;
        QString title;
    } cases[] = {{"公益", "公益"}, {QString(), "资讯详情"}, {"", "资讯详情"}, {"小区简介", "小区简介"}};
    for (const auto &c : cases) {
        auto detail = open("jn001", c.t);
        EXPECT_EQ(detail->title(), c.title) << c.t.toStdString();
        nav->popToRootViewControllerAnimated(false);
        finishAnimations();
    }
}

TEST_F(NewsDetail, AnArticleShowsItsTitleTimeAndTheFixedPageAsTallAsItsDocument)
{
    auto detail = open("qd006");
    ASSERT_TRUE(pageSized(detail));
    ASSERT_EQ(requestsFor("newsDetails").size(), 1u);
    EXPECT_EQ(sentTarget(requestsFor("newsDetails")[0]), "/mobile.do?act=newsDetails&id=qd006");

    const double w = 320, v = 568;
    auto panel = detail->scrollView();
    // The panel is inset 7.5 on each side. Its height is 568-79 = 489: the view's 504 points below
    // the 64-point bar, less 7.5 at the top and the bottom.
    EXPECT_EQ(panel->frame(), QRectF(7.5, 7.5, w - 15, v - 79));
    // Below the bar, the panel keeps a margin of 7.5 to the view's bottom.
    EXPECT_DOUBLE_EQ(detail->view()->bounds().height(), v - 64);
    EXPECT_DOUBLE_EQ(detail->view()->bounds().bottom() - panel->frame().bottom(), 7.5);
    // In window coordinates the panel ends at 64 + 7.5 + 489 = 560.5.
    EXPECT_DOUBLE_EQ(panel->convertRectToView(panel->bounds(), nullptr).bottom(), v - 7.5);
    EXPECT_DOUBLE_EQ(panel->alpha(), 0.7);
    EXPECT_EQ(detail->titleLabel()->text(), "五四广场举办亲子运动会");
    EXPECT_EQ(detail->titleLabel()->frame(), QRectF(0, 5, w - 15, 20));
    EXPECT_EQ(detail->timeLabel()->text(), "2026-11-25 13:35");
    EXPECT_EQ(detail->timeLabel()->frame(), QRectF(0, 30, w - 15, 15));
    // The web view starts at sumHeight, 50, just below the time label, which ends at 45.
    EXPECT_EQ(detail->sumHeight(), 50);

    auto web = detail->webView();
    ASSERT_TRUE(waitUntil([&] { return !web->url().isEmpty(); })); // the load starts on the next turn
    // The page URL has the same id for every article and is built on the test server's base URL.
    EXPECT_EQ(web->url().toString(), server.baseUrl() + "mobile.do?act=buyNeedToknow&id=ff80808146dae1880146db631180002e"
                                                          "&type=1&state=1");
    EXPECT_FALSE(web->isScrollEnabled());
    // The document height is read through JavaScript from the body's scrollHeight.
    const double page = web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight;").toDouble();
    // The sample page is taller than a screen.
    EXPECT_GT(page, 568);
    EXPECT_EQ(web->frame(), QRectF(0, 50, w - 15, page));
    // The content height is the page height plus 60. For example, a 1200-point page gives 1260.
    EXPECT_EQ(panel->contentSize(), QSizeF(w - 15, page + 60));
    EXPECT_FALSE(renderToArtifact(window, "news-detail.png").isEmpty());
}

TEST_F(NewsDetail, ThePageServerIsASettingOfItsOwn)
{
    // Another server root for the page; the article still comes from the application server.
    TestServer pages;
    // The "secondServer" setting sends the page request to another server. It is cleared again
    // below so that other tests use the default.
    plat::UserDefaults::standardUserDefaults().setObject(pages.baseUrl(), "secondServer");
    pages->setAction("buyNeedToknow", [](const sample::Request &) {
        return sample::Reply::raw("<html><body><p>须知</p></body></html>", "text/html; charset=utf-8");
    });
    auto detail = open("jn001");
    ASSERT_TRUE(pageSized(detail));
    plat::UserDefaults::standardUserDefaults().setObject(QVariant(), "secondServer");
    // The page came from the second server only, while the article still came once from the main
    // server.
    EXPECT_EQ(pages->requestsFor("buyNeedToknow").size(), 1u);
    EXPECT_EQ(requestsFor("buyNeedToknow").size(), 0u);
    EXPECT_EQ(requestsFor("newsDetails").size(), 1u);
}

TEST_F(NewsDetail, APageOf1200PointsGivesAContentHeightOf1260)
{
    // A page whose body measures 1200 points.
    server->script("buyNeedToknow", sample::Reply::raw("<html><body style=\"margin:0\"><img src=\"upload/news/jn001.png\" "
                                                       "width=\"10\" height=\"1184\"></body></html>",
                                                       "text/html; charset=utf-8"));
    auto detail = open("jn001");
    ASSERT_TRUE(pageSized(detail));
    // The body height is asserted as 1200 rather than assumed from the image's height.
    EXPECT_EQ(detail->webView()->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight;"), "1200");
    EXPECT_EQ(detail->webView()->frame().height(), 1200);
    EXPECT_EQ(detail->scrollView()->contentSize().height(), 1260);
}

TEST_F(NewsDetail, WithoutAnIdTheRequestSaysNull)
{
    auto detail = open(QString(), "公益");
    ASSERT_TRUE(waitUntil([&] { return requestsFor("newsDetails").size() == 1 && !overlayShown(detail->view()); }));
    // A missing id is sent as the text "(null)".
    EXPECT_EQ(requestsFor("newsDetails")[0].value("id"), "(null)");
    // The server knows no such article: nothing is built.
    EXPECT_EQ(detail->scrollView(), nullptr);
}

TEST_F(NewsDetail, ARefusedReplyOrAFailedTransferBuildsNothing)
{
    // "001" in succeed is a refusal: no panel is built and the page is never requested.
    server->script("newsDetails", sample::Reply::json({{"succeed", "001"}, {"news", QJsonObject{{"title", "x"}}}}));
    auto refused = open("jn001");
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(refused->view()); }));
    EXPECT_EQ(refused->scrollView(), nullptr);
    EXPECT_EQ(requestsFor("buyNeedToknow").size(), 0u);

    // A 500 reply for the article is a failed transfer, which also builds no panel.
    server->script("newsDetails", sample::Reply::raw("busy", "text/plain", 500));
    auto failed = open("jn001");
    ASSERT_TRUE(waitUntil([&] { return requestsFor("newsDetails").size() == 2; }));
    // The failure takes the overlay down and shows nothing.
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(failed->view()); }));
    EXPECT_EQ(failed->scrollView(), nullptr);
}

TEST_F(NewsDetail, APageThatFailsTakesItsOverlayDownAndKeepsTheFirstHeight)
{
    server->script("buyNeedToknow", sample::Reply::raw("busy", "text/plain", 500));
    auto detail = open("jn001");
    ASSERT_TRUE(waitUntil([&] { return detail->webView() && requestsFor("buyNeedToknow").size() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return !overlayShown(detail->view()); }));
    // The failed page leaves the web view at its first height of 200.
    EXPECT_EQ(detail->webView()->frame().height(), 200);
}

TEST_F(NewsDetail, TheRightButtonOnlyLogs)
{
    auto detail = open("jn001");
    ASSERT_TRUE(pageSized(detail));
    const QSizeF content = detail->scrollView()->contentSize();
    const std::size_t sent = server->requests().size();
    ASSERT_TRUE(detail->navigationItem().rightBarButtonItem());
    EXPECT_EQ(detail->navigationItem().rightBarButtonItem()->customView(), detail->rightButton());
    gLog.clear();
    // The handler is installed only around the tap and the previous one is restored, so no other
    // test's log lands in gLog.
    QtMessageHandler previous = qInstallMessageHandler(recordLog);
    EXPECT_TRUE(tap(detail->rightButton()));
    qInstallMessageHandler(previous);
    EXPECT_TRUE(gLog.contains("Share"));
    EXPECT_EQ(top(), detail);
    // The tap only logs "Share": no screen is pushed, the content does not change, and no request
    // is sent.
    EXPECT_EQ(detail->scrollView()->contentSize(), content);
    EXPECT_EQ(server->requests().size(), sent);
}

} // namespace
