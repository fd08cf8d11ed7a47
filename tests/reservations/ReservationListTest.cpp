/*
 * Tests the reservation list screen against a local test server. It checks the title and request
 * address for each type, how rows show each reply item, the deposit text and what a tap hands on,
 * the order of paging, recovery after an empty first reply, and scroll timing together with
 * picture download counts. The fixture opens the screen with a type string and shows it. Each test
 * waits until the list holds its rows and the screen has settled before it reads cells. Tests that
 * loop over cases pop back afterwards, so each case starts from the root.
 */
#include "reservations/OrderTableViewController.h"

#include "platform/core/Image.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/widgets/WebImage.h"
#include "reservations/OrderDannerDetailViewController.h"
#include "reservations/OrderTableDetailViewController.h"
#include "tests/account/ListScreenTesting.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/HudTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"
#include "ui/FuNavigationViewController.h"
#include "ui/MemCarCell.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace testing_support;
using namespace list_testing;

// Builds one 15-row partnerList reply whose ids are page*100+i, so page 1 gives ids "100" to "114"
// and titles 餐厅100 to 餐厅114, which the tap tests read back. deposit is placed on every row as
// given, so cases can send numbers, strings, null or non-numbers.
sample::Reply reservePage(int page, int totalPage, const QJsonValue &deposit = "30")
{
    QJsonArray list;
    for (int i = 0; i < 15; ++i)
        list.append(QJsonObject{{"id", QString::number(page * 100 + i)},
                                {"title", QStringLiteral("餐厅%1").arg(page * 100 + i)},
                                {"image", "upload/reserve/x.png"},
                                {"summary", "简介"},
                                {"positive", "95"},
                                {"deposit", deposit}});
    // totalPage tells the list how many pages exist, which governs whether a footer pull asks for
    // more.
    return sample::Reply::json({{"status", "200"}, {"totalPage", totalPage}, {"dataList", list}});
}

// Fixture whose list, window and host come from ListScreenTest; open must run before any of them
// is read.
class ReservationList : public ListScreenTest<OrderTableViewController> {
protected:
    // The type string picks the screen's kind: "0" and "1" get titles and "2" gets none.
    void open(const QString &type)
    {
        auto screen = std::make_shared<OrderTableViewController>();
        screen->setType(type);
        show(screen);
    }
    // Yields null when the row's cell is not a MemCarCell, so callers assert on it before use.
    std::shared_ptr<MemCarCell> cell(int row) { return std::dynamic_pointer_cast<MemCarCell>(rowCell(list->listView(), row)); }
    // The currentPage values of the partnerList requests, in the order sent, which the paging
    // tests compare as lists.
    static QStringList pagesAsked(TestServer &s) { return list_testing::pagesAsked(s, "partnerList"); }
};

TEST_F(ReservationList, ListsMealPackagesAndRestaurantsFromTheSeed)
{
    auto seeded = TestServer::withSeed();
    TestServer &server = *seeded;
    useServer(server);
    struct Case {
        const char *type;
        const char *title;
        const char *png;
    };
    // Only types "0" and "1" have titles; each case also renders a screenshot artifact under its
    // own name.
    for (const Case &c : {Case{"0", "订餐列表", "reservation-meal-list.png"}, Case{"1", "订座列表", "reservation-table-list.png"}}) {
        SCOPED_TRACE(c.type);
        open(c.type);
        EXPECT_EQ(list->title(), c.title);
        // The seed holds 18 rows, so the first page is full at 15 and a second page of 3 follows,
        // which is why totalePage is 2 below.
        ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 15; }));
        ASSERT_TRUE(settled());
        // The type travels as state, and the first load always asks for page 1 with 15 rows.
        EXPECT_EQ(target(server->requestsFor("partnerList").back()),
                  std::string("/mobile.do?act=partnerList&state=") + c.type + "&currentPage=1&rowCountPerPage=15");
        EXPECT_EQ(list->totalePage(), 2);
        EXPECT_EQ(list->listView()->rectForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0)).height(), 100);
        auto first = cell(0);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->reuseIdentifier(), "cell1");
        const plat::JsonValue row = list->dataArray()[0];
        EXPECT_EQ(first->titleLabel()->text(), row["title"].string());
        EXPECT_EQ(first->contentLabel()->text(), row["summary"].string());
        EXPECT_EQ(first->commentPercentLabel()->text(), row["positive"].string() + "%好评");
        // Row image paths are relative, and the cell joins them onto the server's base address.
        EXPECT_EQ(plat::imageURL(*first->cardImgView()), server.baseUrl() + row["image"].string());
        ASSERT_TRUE(waitForPictures(list->listView()));
        // Waits until no visible cell still shows the "moren" placeholder, so the screenshot has
        // the downloaded pictures.
        ASSERT_TRUE(waitUntil([&] {
            const auto cells = list->listView()->visibleCells();
            return std::all_of(cells.begin(), cells.end(), [](const auto &c) {
                auto row = std::dynamic_pointer_cast<MemCarCell>(c);
                return row && row->cardImgView()->image() != plat::Image::named("moren");
            });
        }));
        finishAnimations();
        EXPECT_FALSE(renderToArtifact(window, c.png).isEmpty());
        // Popping without animation and finishing animations leaves the root on top for the next
        // type.
        host->popViewControllerAnimated(false);
        ASSERT_TRUE(finishAnimations());
    }
}

// Deposits keep their cents on the row and on their way to the booking form.
TEST_F(ReservationList, DepositsShowAndTravelWithTheirCents)
{
    struct Case {
        QJsonValue deposit;
        const char *shown;
        const char *handed;
    };
    // Numbers and numeric strings keep two decimals. Null, "0" and a non-number such as 免费 all
    // read as 0.00. The row adds the 订金￥ prefix, while the form receives the bare amount.
    const Case cases[] = {{QJsonValue(12.35), "订金￥12.35", "12.35"}, {QJsonValue("12.35"), "订金￥12.35", "12.35"},
                          {QJsonValue(25.55), "订金￥25.55", "25.55"}, {QJsonValue(30), "订金￥30.00", "30.00"},
                          {QJsonValue("0"), "订金￥0.00", "0.00"},     {QJsonValue(), "订金￥0.00", "0.00"},
                          {QJsonValue("免费"), "订金￥0.00", "0.00"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        // A new server for each case, so an earlier case's partnerList action cannot answer this
        // one.
        TestServer server;
        useServer(server);
        server->setAction("partnerList", [&](const sample::Request &) { return reservePage(1, 1, c.deposit); });
        open("1");
        ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 15; }));
        ASSERT_TRUE(settled());
        auto first = cell(0);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->numberLabel()->text(), QString::fromUtf8(c.shown));
        ASSERT_TRUE(tap(first));
        finishAnimations();
        auto form = std::dynamic_pointer_cast<OrderTableDetailViewController>(host->topViewController());
        ASSERT_TRUE(form);
        // Row 0 of page 1 carries id "100" and title 餐厅100, so these checks prove the tapped row's
        // own data reached the form.
        EXPECT_EQ(form->money(), c.handed);
        EXPECT_EQ(form->clientId(), "100");
        EXPECT_EQ(form->tableTitle(), "餐厅100");
        host->popToRootViewControllerAnimated(false);
        ASSERT_TRUE(finishAnimations());
    }
}

TEST_F(ReservationList, RowsOpenTheirKindsScreenAndOtherTypesOpenNothing)
{
    TestServer server;
    useServer(server);
    server->setAction("partnerList", [](const sample::Request &) { return reservePage(1, 1); });
    open("0");
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 15; }));
    ASSERT_TRUE(settled());
    // Row 2 is tapped rather than row 0, so the expected id 102 shows that the tapped row's data
    // is handed on.
    ASSERT_TRUE(tap(cell(2)));
    finishAnimations();
    auto detail = std::dynamic_pointer_cast<OrderDannerDetailViewController>(host->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->dannerId(), "102");
    EXPECT_EQ(detail->dannerTitle(), "餐厅102");
    host->popToRootViewControllerAnimated(false);
    ASSERT_TRUE(finishAnimations());

    // Type "2" has no title and no detail screen, but it still loads with state=2.
    open("2");
    EXPECT_TRUE(list->title().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 15; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(server->requestsFor("partnerList").back().value("state"), "2");
    ASSERT_TRUE(tap(cell(0)));
    finishAnimations();
    // The list stays on top: a tap on a row of this type pushes nothing.
    EXPECT_EQ(host->topViewController(), list);
}

TEST_F(ReservationList, PagesOnceEachInOrderUpToTheLast)
{
    struct Case {
        int totalPage;
        QStringList asked;
    };
    // With 1 page only page 1 is asked. With 3 pages each page is asked exactly once, in order,
    // however many extra pulls and refires happen.
    const Case cases[] = {{1, {"1"}}, {3, {"1", "2", "3"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.totalPage);
        TestServer server;
        useServer(server);
        server->setAction("partnerList", [&](const sample::Request &r) {
            auto reply = reservePage(r.value("currentPage").toInt(), c.totalPage);
            // The 100 ms delay keeps each request in flight while the footer is fired again, so a
            // duplicate request would show up in pagesAsked.
            reply.delayMs = 100;
            return reply;
        });
        open("1");
        ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 15; }));
        ASSERT_TRUE(settled());
        ASSERT_TRUE(pull(window, list->pager(), false)); // asks nothing once a page is in
        for (int i = 0; i < 3; ++i) {
            // Stops at the first footer pull that the helper reports as not taken.
            if (!pull(window, list->pager(), true))
                break;
            // Fires the footer a second time while the page request is still pending; this checks
            // that the request is not sent twice.
            refire(list->pager(), true);
            ASSERT_TRUE(settled());
        }
        ASSERT_TRUE(waitForQuiet());
        EXPECT_EQ(pagesAsked(server), c.asked);
        // Each page adds 15 rows: three pages give 45.
        EXPECT_EQ(list->dataArray().size(), 15 * c.asked.size());
        host->popViewControllerAnimated(false);
        ASSERT_TRUE(finishAnimations());
    }
}

TEST_F(ReservationList, AFirstReplyWithoutDataKeepsPageOneForTheNextPull)
{
    TestServer server;
    useServer(server);
    // Status "202" with no dataList makes the list toast 暂无数据 and keep no rows.
    server->script("partnerList", sample::Reply::json({{"status", "202"}}));
    open("0");
    ASSERT_TRUE(waitToast(list->view(), "暂无数据"));
    ASSERT_TRUE(settled());
    // currentPage names the next page to ask for; an empty reply leaves it at 1.
    EXPECT_EQ(list->currentPage(), 1);
    EXPECT_TRUE(list->dataArray().isEmpty());
    server->clearScripts();
    server->setAction("partnerList", [](const sample::Request &r) { return reservePage(r.value("currentPage").toInt(), 2); });
    ASSERT_TRUE(pull(window, list->pager(), false));
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 15; }));
    // Both requests asked page 1. After the second one succeeds, currentPage moves to 2.
    EXPECT_EQ(pagesAsked(server), QStringList({"1", "1"}));
    EXPECT_EQ(list->currentPage(), 2);
}

// The list's rules of the benchmarks: short main-thread turns while scrolling, and one download
// per picture address.
TEST_F(ReservationList, ScrollsSmoothlyAndFetchesEachPictureOnce)
{
    auto seeded = TestServer::withSeed();
    TestServer &server = *seeded;
    useServer(server);
    open("0");
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 15; }));
    // The footer pull brings the seed's remaining 3 rows, for 18 in all.
    ASSERT_TRUE(pull(window, list->pager(), true));
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 18; }));
    ASSERT_TRUE(settled());
    auto table = list->listView();
    // Waits until deceleration and both refresh controls have stopped, so loading does not count
    // toward the measured scroll steps.
    ASSERT_TRUE(waitUntil([&] {
        return !table->isDecelerating() && !list->pager()->header()->isRefreshing() && !list->pager()->footer()->isRefreshing();
    }));
    const auto picturesShown = [&] {
        const auto cells = table->visibleCells();
        return std::all_of(cells.begin(), cells.end(), [](const auto &c) {
            auto row = std::dynamic_pointer_cast<MemCarCell>(c);
            return row && row->cardImgView()->image() != plat::Image::named("moren");
        });
    };
    // Down at a reading pace (each screen's pictures come in), then back up and down again fast:
    // pictures already seen come from memory.
    std::size_t afterFirstPass = 0;
    // Returns the longest measured scroll step. The pass-0 hooks make the first pass wait for each
    // screen's pictures and record how many requests had been made, so later passes can only use
    // pictures held in memory.
    const double worst = testing_support::longestScrollStep(
        table, 25, 3,
        [&](int pass) {
            if (pass == 0) {
                ASSERT_TRUE(waitForPictures(table));
                ASSERT_TRUE(waitUntil(picturesShown));
            }
        },
        [&](int pass) {
            // From this request index on, any picture download counts as a repeat.
            if (pass == 0)
                afterFirstPass = server->requests().size();
        });
    // ASSERTs inside the hooks only leave the lambda, so their failures are caught here.
    ASSERT_FALSE(HasFatalFailure());
    // Sanitizer builds are several times slower than the phone's 16 ms a frame.
    EXPECT_LT(worst, 48) << "longest scroll step";
    // Collects distinct picture paths, and separately every picture request made after the first
    // pass.
    std::set<QString> pictures;
    QStringList again;
    for (std::size_t i = 0; i < server->requests().size(); ++i) {
        const auto &r = server->requests()[i];
        if (!r.path.startsWith("/upload/reserve/"))
            continue;
        pictures.insert(r.path);
        if (i >= afterFirstPass)
            again << r.path;
    }
    // Expects 18 distinct addresses, one for each loaded row.
    EXPECT_EQ(pictures.size(), 18u);
    EXPECT_TRUE(again.isEmpty()) << again.join(" ").toStdString();
}

} // namespace
