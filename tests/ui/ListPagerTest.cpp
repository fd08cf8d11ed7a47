/*
 * Drives ListPager against a TestServer that serves paged notice replies. A pager is attached to a
 * table with two functions: one sends a single page request, and the other handles each reply.
 * Attaching asks for page 1, a footer pull asks for the next page while pages remain, and a header
 * pull does not reload. The reply handler must call pageReceived with the page count, or
 * pageRefused, and until it does the pager counts as asking and sends nothing more. The indicators
 * end after the static indicator delay, and reset, detach or dropping the pager keep earlier
 * transfers from reaching the handler.
 */
#include "ui/ListPager.h"

#include "net/LQHttpClient.h"
#include "platform/net/HttpOperation.h"
#include "platform/view/TableView.h"
#include "platform/view/ViewController.h"
#include "platform/view/Window.h"
#include "platform/widgets/RefreshFooter.h"
#include "platform/widgets/RefreshHeader.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// A list screen's paging: pages of "notice" with a page count of `pages`, each reply delayed.
class Paging : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Shortens the static indicator delay to 0.05 s so the waits stay short. TearDown puts
        // back 1.0 s, because the setting outlives the fixture.
        ListPager::setIndicatorSeconds(0.05);
        LQHttpClient::ShareLQHttpClient().setServerRoot(server.baseUrl());
        // Each reply echoes the requested page number as the id of its single row. It reads pages
        // and delayMs when the request arrives, so a test may change them between pulls.
        server->setAction("notice", [this](const sample::Request &request) {
            QJsonObject page{{"status", "200"}, {"totalPage", QString::number(pages)},
                             {"dataList", QJsonArray{QJsonObject{{"id", request.value("currentPage")}}}}};
            auto reply = sample::Reply::json(page);
            reply.delayMs = delayMs;
            return reply;
        });
        screen = std::make_shared<plat::ViewController>();
        window = showInWindow(screen);
        table = std::make_shared<plat::TableView>(QRectF(0, 0, 320, 568));
        screen->view()->addSubview(table);
    }
    void TearDown() override { ListPager::setIndicatorSeconds(1.0); }

    // The screen's part: rows appended, then the pager told (or refused when `refuse`).
    void attach()
    {
        // The send function returns the transfer the client starts. The reply handler either holds
        // replies, to act as a screen still busy with one, or handles them at once.
        pager = ListPager::attachedTo(
            table,
            [](int page, ReadingCompletion done) {
                return LQHttpClient::ShareLQHttpClient().send("notice", {{"currentPage", QString::number(page)}},
                                                              std::move(done));
            },
            [this](const plat::JsonValue &reply) {
                if (holdReplies) {
                    held.push_back(reply);
                    return;
                }
                handle(reply);
            });
    }
    // Any status other than 200 is refused, and the page stays to be asked again. Otherwise the
    // rows are appended, then pageReceived passes the total page count, which ends asking and
    // advances currentPage.
    void handle(const plat::JsonValue &reply)
    {
        if (reply["status"].string() != "200") {
            pager->pageRefused();
            return;
        }
        for (qsizetype i = 0; i < reply["dataList"].count(); ++i)
            rows << reply["dataList"][i]["id"].string();
        pager->pageReceived(reply["totalPage"].intValue());
    }
    QStringList pagesAsked()
    {
        QStringList asked;
        for (const auto &request : server->requestsFor("notice"))
            asked << request.value("currentPage");
        return asked;
    }
    // Waits until no page is in flight or still being handled.
    bool idle() { return waitUntil([&] { return !pager->isAsking(); }); }
    // Ending before beginning makes each call a new pull, even while the indicator is still
    // running from the last one.
    void pullFooter()
    {
        pager->footer()->endRefreshing();
        pager->footer()->beginRefreshing();
    }
    void pullHeader()
    {
        pager->header()->endRefreshing();
        pager->header()->beginRefreshing();
    }

    TestServer server;
    int pages = 3;
    int delayMs = 0;
    bool holdReplies = false;
    std::vector<plat::JsonValue> held;
    QStringList rows;
    std::shared_ptr<plat::ViewController> screen;
    std::shared_ptr<plat::Window> window;
    std::shared_ptr<plat::TableView> table;
    std::shared_ptr<ListPager> pager;
};

TEST_F(Paging, AsksEachPageOnceUpToTheLastAndHeaderNeverReloads)
{
    attach();
    ASSERT_TRUE(idle());
    EXPECT_EQ(pagesAsked(), QStringList({"1"})); // the footer's start asks nothing before a reply
    EXPECT_EQ(pager->totalPage(), 3);
    // After page 1 of 3, the next page to ask for is 2.
    EXPECT_EQ(pager->currentPage(), 2);

    pullHeader(); // a later pull down does not reload
    // Of four footer pulls, two ask for pages 2 and 3. The other two find currentPage 4 past
    // totalPage 3 and send nothing.
    for (int i = 0; i < 4; ++i) {
        pullFooter();
        ASSERT_TRUE(idle());
    }
    EXPECT_EQ(pagesAsked(), QStringList({"1", "2", "3"}));
    EXPECT_EQ(rows, QStringList({"1", "2", "3"}));
    EXPECT_EQ(pager->currentPage(), 4);
}

TEST_F(Paging, OnePageCountMeansTheFooterNeverAsks)
{
    // With a total of one page, currentPage 2 is already past it, so no footer pull sends
    // anything.
    pages = 1;
    attach();
    ASSERT_TRUE(idle());
    pullFooter();
    pullFooter();
    // Handling events once lets any request a pull might have queued go out before the log is
    // read.
    QCoreApplication::processEvents();
    EXPECT_EQ(pagesAsked(), QStringList({"1"}));
}

TEST_F(Paging, PullsWhileAPageIsOnItsWayOrBeingHandledSendNothing)
{
    attach();
    ASSERT_TRUE(idle());
    // A 300 ms delay keeps page 2's transfer in flight while the next pulls arrive.
    delayMs = 300;
    pullFooter();
    ASSERT_TRUE(server.waitForRequests(2));
    pullFooter(); // transfer on its way
    pullFooter();
    EXPECT_TRUE(pager->isAsking());

    holdReplies = true; // the reply comes, the screen is still handling it (its overlay hiding)
    ASSERT_TRUE(waitUntil([&] { return !held.empty(); }));
    // Until handle calls pageReceived the pager still counts as asking, so this pull sends
    // nothing.
    pullFooter();
    EXPECT_TRUE(pager->isAsking());
    handle(held.front());
    EXPECT_FALSE(pager->isAsking());

    EXPECT_EQ(pagesAsked(), QStringList({"1", "2"}));
    EXPECT_EQ(rows, QStringList({"1", "2"}));
}

TEST_F(Paging, FailedTransferOrRefusedReplyLeavesThePageToAskAgain)
{
    attach();
    ASSERT_TRUE(idle());

    // The reply handler never sees the 500 reply, yet the pager stops asking and currentPage stays
    // at 2.
    server->script("notice", sample::Reply::raw("busy", "text/plain", 500)); // no callback at all
    pullFooter();
    ASSERT_TRUE(idle());
    EXPECT_EQ(pager->currentPage(), 2);

    // A 202 status reaches handle, which calls pageRefused, so currentPage and totalPage keep
    // their values.
    server->script("notice", sample::Reply::json({{"status", "202"}}));
    pullFooter();
    ASSERT_TRUE(idle());
    EXPECT_EQ(pager->currentPage(), 2);
    EXPECT_EQ(pager->totalPage(), 3);

    server->clearScripts();
    pullFooter();
    ASSERT_TRUE(idle());
    // Page 2 is asked three times: a failed transfer, a refused reply, then success. Only the last
    // one adds a row.
    EXPECT_EQ(pagesAsked(), QStringList({"1", "2", "2", "2"}));
    EXPECT_EQ(rows, QStringList({"1", "2"}));
}

TEST_F(Paging, IndicatorsEndAfterTheirDelayWhetherOrNotTheReplyCame)
{
    // The first request is left unanswered, so the indicators can only end on their own timer.
    server->script("notice", sample::Reply::noAnswer());
    attach();
    EXPECT_TRUE(pager->header()->isRefreshing());
    EXPECT_TRUE(pager->footer()->isRefreshing());
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitUntil([&] { return !pager->header()->isRefreshing() && !pager->footer()->isRefreshing(); }));
    // The 40 ms bound is checked against the 0.05 s setting, with room for timer slack.
    EXPECT_GE(clock.elapsed(), 40);
    EXPECT_TRUE(pager->isAsking()); // still waiting for the page
}

TEST_F(Paging, APagerThatGoesOrIsDetachedEndsItsTransfer)
{
    // Each reply is delayed 100 ms, so the pager can be dropped or detached while its transfer is
    // in flight. givenBack counts runs of the completion's failure path.
    delayMs = 100;
    int handled = 0, givenBack = 0;
    const auto attach = [&] {
        return ListPager::attachedTo(
            table,
            [&givenBack](int page, ReadingCompletion done) {
                return LQHttpClient::ShareLQHttpClient().send(
                    "notice", {{"currentPage", QString::number(page)}},
                    std::move(done).alsoOnFailure([&givenBack] { ++givenBack; }));
            },
            [&handled](const plat::JsonValue &) { ++handled; });
    };
    // Gone with its screen: the page's transfer ends and nothing is called.
    auto gone = attach();
    ASSERT_TRUE(server.waitForRequests(1));
    // Dropping the last reference ends the transfer, and neither the handler nor the failure
    // callback is called.
    gone.reset();
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(givenBack, 0);
    // Detached (a screen starting over with a new pager): the page is given up at once, what its
    // request put up is given back, and nothing of it outlives the pager.
    auto detached = attach();
    ASSERT_TRUE(server.waitForRequests(2));
    const std::weak_ptr<ListPager> weak = detached;
    // lastOperation is the transfer that the send function returned for the page in flight.
    const RequestOperation operation = detached->lastOperation();
    // detach runs the failure callback at once and stops the operation. The pager keeps nothing
    // alive that refers to it, so the weak pointer expires once the test lets go.
    detached->detach();
    EXPECT_EQ(givenBack, 1);
    EXPECT_FALSE(operation->isExecuting());
    detached.reset();
    EXPECT_TRUE(weak.expired());
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(handled, 0);
}

} // namespace

namespace {

TEST_F(Paging, AResetStartsOverAndDropsRepliesToEarlierRequests)
{
    int dropped = 0;
    // The fourth argument is called for each reply dropped because it answers a request made
    // before a reset.
    pager = ListPager::attachedTo(
        table,
        [](int page, ReadingCompletion done) {
            return LQHttpClient::ShareLQHttpClient().send("notice", {{"currentPage", QString::number(page)}},
                                                          std::move(done));
        },
        [this](const plat::JsonValue &reply) { handle(reply); }, [&dropped] { ++dropped; });
    ASSERT_TRUE(idle());
    delayMs = 300;
    pullFooter();
    ASSERT_TRUE(server.waitForRequests(2));
    // A filter choice while page 2 is on its way: page 1 again at once, page 2's reply dropped.
    rows.clear();
    // reset(1) sets currentPage and totalPage to 1 and ends asking without sending anything;
    // askNow then requests page 1.
    pager->reset(1);
    EXPECT_EQ(pager->currentPage(), 1);
    EXPECT_EQ(pager->totalPage(), 1);
    EXPECT_FALSE(pager->isAsking());
    pager->askNow();
    ASSERT_TRUE(server.waitForRequests(3));
    // Page 2's late reply is dropped and counted. Page 1's reply is handled, giving one row,
    // currentPage 2 and a total of 3 again.
    ASSERT_TRUE(waitUntil([&] { return dropped == 1 && !pager->isAsking(); }));
    EXPECT_EQ(pagesAsked(), QStringList({"1", "2", "1"}));
    EXPECT_EQ(rows, QStringList({"1"}));
    EXPECT_EQ(pager->currentPage(), 2);
    EXPECT_EQ(pager->totalPage(), 3);
}

} // namespace
