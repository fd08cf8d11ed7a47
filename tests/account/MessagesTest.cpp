/*
 * Exercises the message list and message detail screens against a local test server, with user "1"
 * signed in. The fixture shows a fresh list controller, reads row titles back from its data array,
 * filters the server's logged "notice" requests by page, and opens a row by tapping its cell and
 * taking the navigation host's top controller as the detail screen. The tests check the request
 * targets each screen sends, the rows and icons drawn from the replies, and the "TheCount"
 * notification a detail posts. They also cover swipe deletion that is undone on failure, paging
 * that stops at the last page, and replies of the wrong shape.
 */
#include "account/FirstMessageViewController.h"
#include "account/MessageDetailViewController.h"

#include "tests/account/ListScreenTesting.h"
#include "ui/FuNavigationViewController.h"
#include "net/LQHttpClient.h"
#include "platform/core/Image.h"
#include "platform/core/NotificationCenter.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "platform/view/WebView.h"
#include "store/UserInfo.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/HudTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace testing_support;
using namespace list_testing;

namespace {

// A page of `count` message rows numbered from `first`, with a page count.
sample::Reply messagePage(int first, int count, int totalPage, int delayMs = 0)
{
    // Ids and titles run from `first` upward, so messagePage(16, 15, 3) yields ids 16 to 30. Every
    // row has flag "0", and status and totalPage are sent as strings.
    QJsonArray rows;
    for (int i = first; i < first + count; ++i)
        rows.append(QJsonObject{{"id", QString::number(i)}, {"title", QStringLiteral("消息%1").arg(i)}, {"flag", "0"}});
    auto reply = sample::Reply::json({{"status", "200"}, {"totalPage", QString::number(totalPage)}, {"dataList", rows}});
    // A non-zero delay holds the reply back, so a test can act while that page is still on its
    // way.
    reply.delayMs = delayMs;
    return reply;
}

class Messages : public ListScreenTest<FirstMessageViewController> {
protected:
    void SetUp() override
    {
        // The user is signed in before the base SetUp, so the screens shown later find user id 1,
        // which the expected targets carry as uid=1.
        UserInfo &user = UserInfo::SharedUserfo();
        user.setHasLogin("1");
        user.setUserId("1");
        ListScreenTest::SetUp();
    }
    void openList() { show(std::make_shared<FirstMessageViewController>()); }
    QStringList titles() const
    {
        QStringList out;
        for (const auto &row : list->dataArray())
            out << row["title"].string();
        return out;
    }
    static QStringList pagesAsked(TestServer &s) { return list_testing::pagesAsked(s, "notice"); }
    std::shared_ptr<MessageDetailViewController> openRow(int row)
    {
        // Null comes back if the tap or the animations fail, and also when the top controller is
        // not a detail screen, because of the dynamic cast; callers assert on it.
        if (!tap(rowCell(list->listView(), row)) || !finishAnimations())
            return nullptr;
        return std::dynamic_pointer_cast<MessageDetailViewController>(host->topViewController());
    }
};

TEST_F(Messages, ListsTheSeededMessagesAndRendersThem)
{
    auto seeded = TestServer::withSeed();
    TestServer &server = *seeded;
    useServer(server);
    openList();
    EXPECT_EQ(list->title(), "消息列表");
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 3; }));
    ASSERT_TRUE(settled());
    const auto sent = server->requestsFor("notice");
    ASSERT_EQ(sent.size(), 1u);
    // The first list request leaves id empty, uses state=0, asks page 1 and asks for 15 rows per
    // page.
    EXPECT_EQ(target(sent[0]), "/mobile.do?act=notice&uid=1&id=&state=0&currentPage=1&rowCountPerPage=15");
    EXPECT_EQ(titles(), QStringList({"会员日活动", "积分商城上新", "欢迎使用Qorvane"}));
    auto cell = rowCell(list->listView(), 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "会员日活动");
    EXPECT_EQ(cell->imageView()->image(), plat::Image::named("mail_close"));
    EXPECT_EQ(cell->accessoryType(), plat::TableViewCellAccessoryType::DisclosureIndicator);
    // After page 1 arrives, currentPage holds the next page to ask (2), and totalePage holds the
    // reply's page count (1).
    EXPECT_EQ(list->currentPage(), 2);
    EXPECT_EQ(list->totalePage(), 1);
    EXPECT_FALSE(renderToArtifact(window, "messages-list.png").isEmpty());
}

TEST_F(Messages, OpeningAMessageShowsItAndPostsTheUnreadCount)
{
    auto seeded = TestServer::withSeed();
    TestServer &server = *seeded;
    useServer(server);
    QList<QVariant> counts;
    // The observer collects each notification's object, so the test can check both the count and
    // what was posted.
    auto token = plat::NotificationCenter::defaultCenter().addObserverForName(
        "TheCount", {}, [&](const plat::Notification &n) { counts << n.object; });
    openList();
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 3; }));
    ASSERT_TRUE(settled());

    auto detail = openRow(1);
    ASSERT_TRUE(detail);
    // Row 1 is the second seeded message, whose id is "2".
    EXPECT_EQ(detail->mId(), "2");
    EXPECT_EQ(detail->title(), "消息详情");
    ASSERT_TRUE(waitUntil([&] { return counts.size() == 1; }));
    EXPECT_EQ(counts[0], QVariant(QString("2")));
    EXPECT_EQ(target(server->requestsFor("notice").back()),
              "/mobile.do?act=notice&uid=1&id=2&state=1&currentPage=&rowCountPerPage=15");
    EXPECT_TRUE(findLabel(detail->view(), "积分商城上新"));
    EXPECT_TRUE(findLabel(detail->view(), "2024-06-07 10:00"));
    ASSERT_TRUE(detail->webView());
    // The body's address comes with the detail's reply, which may still be on its way.
    ASSERT_TRUE(waitUntil([&] { return !detail->webView()->url().isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return !detail->webView()->url().isEmpty(); })); // the load starts on the next turn
    EXPECT_EQ(detail->webView()->url().toString(), server.baseUrl() + "page/notice/2.html");
    // The scroll view is inset 7.5 points on each side (320 - 15 = 305 wide) and starts at 64; its
    // height is 568 - 15 - 64 = 489.
    EXPECT_EQ(detail->scrollView()->frame(), QRectF(7.5, 64, 305, 568 - 15 - 64));
    EXPECT_DOUBLE_EQ(detail->scrollView()->alpha(), 0.7);
    EXPECT_DOUBLE_EQ(detail->sumHeight(), 50);
    // The body's height once the page has loaded, with 10 points below it.
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(detail->view()) && detail->webView()->frame().height() != 200; }));
    EXPECT_TRUE(detail->webView()->plainText().contains("积分商城新增多种礼品"));
    EXPECT_FALSE(detail->webView()->isScrollEnabled());
    // The content height is the web view's height plus the 10-point gap plus sumHeight (50).
    EXPECT_DOUBLE_EQ(detail->scrollView()->contentSize().height(), detail->webView()->frame().height() + 10 + 50);
    EXPECT_FALSE(renderToArtifact(window, "messages-detail.png").isEmpty());

    // Back on the list nothing is reloaded; a second message brings the count down again.
    ASSERT_TRUE(tapBackButton(host));
    ASSERT_TRUE(finishAnimations());
    // Row 1 keeps the closed-mail icon even after it has been read, because the list did not ask
    // again.
    EXPECT_EQ(rowCell(list->listView(), 1)->imageView()->image(), plat::Image::named("mail_close"));
    ASSERT_TRUE(openRow(0));
    ASSERT_TRUE(waitUntil([&] { return counts.size() == 2; }));
    // Reading the second message posts "1", one fewer than the "2" posted before.
    EXPECT_EQ(counts[1], QVariant(QString("1")));
    // Three requests in all: the list's page 1 and one detail request for each opened message.
    EXPECT_EQ(server->requestsFor("notice").size(), 3u);
    // The observer's lambda holds `counts` by reference, so it is removed before `counts` goes out
    // of scope.
    plat::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(Messages, AFailedOrCountlessDetailReply)
{
    TestServer server;
    useServer(server);
    // Two rows on a single page, so the list needs only one reply.
    server->script("notice", messagePage(1, 2, 1));
    QList<QVariant> counts;
    auto token = plat::NotificationCenter::defaultCenter().addObserverForName(
        "TheCount", {}, [&](const plat::Notification &n) { counts << n.object; });
    openList();
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 2; }));
    ASSERT_TRUE(settled());

    // Any status but "200": the toast, an empty page and nothing posted.
    server->script("notice", sample::Reply::json({{"status", "500"}}));
    auto detail = openRow(0);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitToast(detail->view(), "暂无消息"));
    // A failed detail reply creates no web view at all.
    EXPECT_FALSE(detail->webView());
    EXPECT_TRUE(counts.isEmpty());
    ASSERT_TRUE(tapBackButton(host));
    ASSERT_TRUE(finishAnimations());

    // A message without a count posts the notification with no object.
    server->script("notice", sample::Reply::json({{"status", "200"},
                                                  {"notice", QJsonObject{{"title", "无计数"}, {"createtime", "t"},
                                                                         {"iosContent", "page/none.html"}}}}));
    auto missing = openRow(1);
    ASSERT_TRUE(missing);
    ASSERT_TRUE(waitUntil([&] { return counts.size() == 1; }));
    // An invalid QVariant means the notification was posted with no object.
    EXPECT_FALSE(counts[0].isValid());
    // Its page is not on the server: the overlay shown for it goes.
    EXPECT_TRUE(waitUntil([&] { return missing->webView() && !missing->webView()->isLoading() && !overlayShown(missing->view()); }));
    plat::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(Messages, SwipeDeletesTheRowAtOnceAndTheServerForgetsIt)
{
    auto seeded = TestServer::withSeed();
    TestServer &server = *seeded;
    useServer(server);
    openList();
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 3; }));
    ASSERT_TRUE(settled());

    // The delete reply is held for 300 ms, so the check below runs before the server has answered.
    server->script("cancelOperate", sample::Reply::slow(300));
    ASSERT_TRUE(swipeDelete(window, list->listView(), 0));
    // Gone before the server answers.
    EXPECT_EQ(titles(), QStringList({"积分商城上新", "欢迎使用Qorvane"}));
    EXPECT_EQ(list->listView()->numberOfRowsInSection(0), 2);
    ASSERT_TRUE(waitUntil([&] { return server->requestsFor("cancelOperate").size() == 1; }));
    // Row 0 of the seeded list is message id 3, and the delete sends it with an empty state and
    // type=3.
    EXPECT_EQ(target(server->requestsFor("cancelOperate")[0]), "/mobile.do?act=cancelOperate&id=3&state=&type=3");
    ASSERT_TRUE(waitToast(list->view(), "删除成功"));
    // With the scripts cleared, the list opened next gets the seeded server's own replies.
    server->clearScripts();

    // A new list asks again: the deleted message is gone on the server.
    host->popViewControllerAnimated(false);
    openList();
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 2; }));
    EXPECT_EQ(titles(), QStringList({"积分商城上新", "欢迎使用Qorvane"}));
}

TEST_F(Messages, DeletingTheLastRowLeavesAnEmptyListThatPagesAsBefore)
{
    TestServer server;
    useServer(server);
    server->script("notice", messagePage(1, 1, 1));
    // A delete reply with status "200" leads to the "删除成功" toast.
    server->script("cancelOperate", sample::Reply::json({{"status", "200"}}));
    openList();
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 1; }));
    ASSERT_TRUE(settled());
    ASSERT_TRUE(swipeDelete(window, list->listView(), 0));
    EXPECT_TRUE(list->dataArray().isEmpty());
    EXPECT_EQ(list->listView()->numberOfRowsInSection(0), 0);
    ASSERT_TRUE(waitToast(list->view(), "删除成功"));
    // Page 1 came with one page: neither pull asks again.
    ASSERT_TRUE(pull(window, list->pager(), false));
    ASSERT_TRUE(pull(window, list->pager(), true));
    ASSERT_TRUE(waitForQuiet());
    // Only page 1 is ever asked, because totalPage 1 had already been reached.
    EXPECT_EQ(pagesAsked(server), QStringList({"1"}));
}

TEST_F(Messages, AFailedOrRefusedDeletePutsTheRowBack)
{
    auto seeded = TestServer::withSeed();
    TestServer &server = *seeded;
    useServer(server);
    openList();
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 3; }));
    ASSERT_TRUE(settled());
    // Status "500" on a delete brings up "删除失败" and puts the row back at its place.
    server->script("cancelOperate", sample::Reply::json({{"status", "500"}}));
    ASSERT_TRUE(swipeDelete(window, list->listView(), 1));
    ASSERT_TRUE(waitToast(list->view(), "删除失败"));
    EXPECT_EQ(titles(), QStringList({"会员日活动", "积分商城上新", "欢迎使用Qorvane"}));
    // A non-JSON reply with HTTP 400 shows the generic request-failed text instead.
    server->script("cancelOperate", sample::Reply::raw("oops", "text/plain", 400));
    ASSERT_TRUE(swipeDelete(window, list->listView(), 1));
    ASSERT_TRUE(waitToast(list->view(), requestFailedText()));
    EXPECT_EQ(titles(), QStringList({"会员日活动", "积分商城上新", "欢迎使用Qorvane"}));
    EXPECT_EQ(list->listView()->numberOfRowsInSection(0), 3);
    server->clearScripts();

    // The server still has it.
    host->popViewControllerAnimated(false);
    openList();
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 3; }));
}

TEST_F(Messages, PagesUpToTheLastAndNeverReloadsOrAppendsAPageTwice)
{
    TestServer server;
    useServer(server);
    // Each reply is built from the requested page: page p starts at id (p - 1) * 15 + 1, pages 1
    // and 2 hold 15 rows and page 3 holds 4, and every reply comes 200 ms late. Page 3, for
    // example, yields ids 31 to 34.
    server->setAction("notice", [](const sample::Request &r) {
        const int page = r.value("currentPage").toInt();
        return messagePage((page - 1) * 15 + 1, page < 3 ? 15 : 4, 3, 200);
    });
    openList();
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 15; }));
    ASSERT_TRUE(settled());
    // The footer's start asked nothing before the first reply.
    EXPECT_EQ(pagesAsked(server), QStringList({"1"}));
    EXPECT_EQ(list->totalePage(), 3);

    // Pulling down later does not reload.
    ASSERT_TRUE(pull(window, list->pager(), false));
    ASSERT_TRUE(pull(window, list->pager(), true));
    // The second request (page 2) has reached the server, and its 200 ms reply is still pending.
    ASSERT_TRUE(server.waitForRequests(2));
    // While page 2 is on its way further pulls send nothing, so it is appended once.
    refire(list->pager(), true);
    refire(list->pager(), true);
    refire(list->pager(), false);
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 30; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(pagesAsked(server), QStringList({"1", "2"}));

    ASSERT_TRUE(pull(window, list->pager(), true));
    // 30 rows plus the 4 on page 3 gives 34.
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 34; }));
    ASSERT_TRUE(settled());
    // This pull comes after the last page, so nothing more is asked.
    ASSERT_TRUE(pull(window, list->pager(), true));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(pagesAsked(server), QStringList({"1", "2", "3"}));
    // currentPage runs one past the last page received (3 + 1).
    EXPECT_EQ(list->currentPage(), 4);
    QStringList expected;
    for (int i = 1; i <= 34; ++i)
        expected << QStringLiteral("消息%1").arg(i);
    EXPECT_EQ(titles(), expected);
}

TEST_F(Messages, NoMessagesShowTheToastAndBadFlagsShowNoIcon)
{
    TestServer server;
    useServer(server);
    // Status "202" gives the empty toast, leaves the data empty and keeps currentPage at 1.
    server->script("notice", sample::Reply::json({{"status", "202"}}));
    openList();
    ASSERT_TRUE(waitToast(list->view(), "暂无消息"));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(list->dataArray().isEmpty());
    EXPECT_EQ(list->currentPage(), 1);

    // The header still asks page 1 while no page has come.
    QJsonArray rows;
    // Each row uses its flag as id and in its title, and the last flag is empty.
    for (const char *flag : {"0", "1", "2", ""})
        rows.append(QJsonObject{{"id", flag}, {"title", QString("flag %1").arg(flag)}, {"flag", flag}});
    // totalPage is sent as a number here, unlike the string in messagePage.
    server->script("notice", sample::Reply::json({{"status", "200"}, {"totalPage", 1}, {"dataList", rows}}));
    ASSERT_TRUE(pull(window, list->pager(), false));
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 4; }));
    ASSERT_TRUE(settled());
    // The header pull asked page 1 a second time.
    EXPECT_EQ(pagesAsked(server), QStringList({"1", "1"}));
    // Flag "0" shows mail_close and "1" shows mail_open; "2" and the empty flag show no image.
    const plat::ImagePtr icons[] = {plat::Image::named("mail_close"), plat::Image::named("mail_open"), nullptr, nullptr};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(rowCell(list->listView(), row)->imageView()->image(), icons[row]) << row;
}

} // namespace

namespace {

TEST_F(Messages, RepliesOfTheWrongShapeNeverBreakTheList)
{
    auto seeded = TestServer::withSeed();
    TestServer &server = *seeded;
    useServer(server);
    // Every value of the wrong type: the status reads "200" still, the list is an object.
    server->script("notice", sample::Reply::wrongTypes());
    openList();
    // Only arrival of the request is awaited, since the reply puts no rows in the list.
    ASSERT_TRUE(server.waitForRequests(1));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(list->dataArray().isEmpty());

    // Rows whose values are not texts still show; a row that is not a record opens a message of
    // no id, whose reply of the wrong shape shows an empty page and posts no count.
    host->popViewControllerAnimated(false);
    server->script("notice", sample::Reply::json({{"status", "200"}, {"totalPage", "x"},
                                                  {"dataList", QJsonArray{QJsonObject{{"title", 7}, {"flag", 1}}, 3}}}));
    openList();
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 2; }));
    ASSERT_TRUE(settled());
    // A totalPage of "x" reads as 0.
    EXPECT_EQ(list->totalePage(), 0);
    // The numeric title 7 is shown as text, and the numeric flag 1 picks the open-mail icon like
    // "1" does.
    EXPECT_EQ(rowCell(list->listView(), 0)->textLabel()->text(), "7");
    EXPECT_EQ(rowCell(list->listView(), 0)->imageView()->image(), plat::Image::named("mail_open"));
    EXPECT_TRUE(rowCell(list->listView(), 1)->textLabel()->text().isEmpty());
    QList<QVariant> counts;
    auto token = plat::NotificationCenter::defaultCenter().addObserverForName(
        "TheCount", {}, [&](const plat::Notification &n) { counts << n.object; });
    // The reply's "notice" is a number instead of an object.
    server->script("notice", sample::Reply::json({{"status", "200"}, {"notice", 5}}));
    auto detail = openRow(1);
    ASSERT_TRUE(detail);
    // The row opened was the number 3, so the detail gets a null id.
    EXPECT_TRUE(detail->mId().isNull());
    ASSERT_TRUE(waitUntil([&] { return counts.size() == 1; }));
    EXPECT_FALSE(counts[0].isValid());
    ASSERT_TRUE(detail->webView());
    plat::NotificationCenter::defaultCenter().removeObserver(token);
}

} // namespace
