/*
 * Tests the legal-advice provider list against a local test server. It covers the request built
 * from the stored position, page-by-page loading, status replies, the phone button, the driver
 * variant and scrolling with picture caching. The LegalAdvice fixture stores a position in
 * UserInfo and replaces the application's URL opener so that opened URLs land in `opened`;
 * TearDown puts back an empty opener. provider and providerPage build replies shaped like the
 * "moreList" answer. Each test either seeds the server or scripts its replies, then waits on the
 * size of dataArray and on settled() before asserting, because rows arrive asynchronously.
 */
#include "news/LegalAdviceViewController.h"

#include "news/DesignDrivingViewController.h"
#include "platform/core/Image.h"
#include "platform/view/ActionSheet.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/WebView.h"
#include "platform/widgets/WebImage.h"
#include "store/UserInfo.h"
#include "tests/account/ListScreenTesting.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/HudTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"
#include "ui/FuNavigationViewController.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace testing_support;
using namespace list_testing;

// Builds one provider record whose fields all derive from id. The tel field is "1390531" followed
// by id left-padded with '0' to four characters, so provider("1") has tel "13905310001", the
// number the phone test expects on the sheet.
QJsonObject provider(const QString &id)
{
    return {{"id", id},
            {"name", "律师" + id},
            {"title", "咨询" + id},
            {"company", "事务所" + id},
            {"year", "7"},
            {"tel", "1390531" + id.rightJustified(4, '0')},
            {"image", "upload/more/l1.png"},
            {"iosContent", "page/more/l1.html"}};
}

// Returns a status "200" reply holding `rows` records and passing totalPage through, so the screen
// itself decides when to stop asking. Ids are page*100+i, so with the default 15 rows page 2 holds
// ids "200" to "214" and no two pages share an id while rows stay at or below 100.
sample::Reply providerPage(int page, int totalPage, int rows = 15)
{
    QJsonArray list;
    for (int i = 0; i < rows; ++i)
        list.append(provider(QString::number(page * 100 + i)));
    return sample::Reply::json({{"status", "200"}, {"totalPage", totalPage}, {"dataList", list}});
}

class LegalAdvice : public ListScreenTest<LegalAdviceViewController> {
protected:
    // Every test starts from this stored position unless it sets another one before open(). The
    // first request carries it as mapx and mapy, as the first test's expected URL shows.
    void SetUp() override
    {
        UserInfo &user = UserInfo::SharedUserfo();
        user.setMapx("36.651200");
        user.setMapy("117.120100");
        ListScreenTest::SetUp();
        // Records each URL the screen asks the application to open and reports success, so the
        // phone test can check what would have been dialed.
        plat::Application::sharedApplication().setURLOpener([this](const QUrl &url) {
            opened << url.toString();
            return true;
        });
    }
    void TearDown() override
    {
        ListScreenTest::TearDown();
        // An empty opener replaces the lambda, which captures this, so nothing calls into the
        // fixture after gtest destroys it.
        plat::Application::sharedApplication().setURLOpener({});
    }
    // Defaults to the legal-advice screen. The driver test passes DesignDrivingViewController,
    // which must be constructible with no arguments.
    template <class Screen = LegalAdviceViewController>
    void open()
    {
        show(std::make_shared<Screen>());
    }
    // The cast yields null when the row's cell is not a DrivingCell, so callers assert the pointer
    // before using it.
    std::shared_ptr<DrivingCell> cell(int row) { return std::dynamic_pointer_cast<DrivingCell>(rowCell(list->listView(), row)); }
    // Narrows the shared helper to the "moreList" action and returns the currentPage of each
    // request in the order sent.
    static QStringList pagesAsked(TestServer &s) { return list_testing::pagesAsked(s, "moreList"); }

    // gtest builds a new fixture for each test, so this list starts empty in every test.
    QStringList opened;
};

TEST_F(LegalAdvice, ListsTheNearestProvidersAndRendersThem)
{
    auto seeded = TestServer::withSeed();
    TestServer &server = *seeded;
    useServer(server);
    open();
    EXPECT_EQ(list->title(), "法律咨询");
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 15; }));
    ASSERT_TRUE(settled());
    // The first request asks for page 1 with 15 rows per page and state=1. The driver variant
    // sends state 0 instead.
    EXPECT_EQ(target(server->requestsFor("moreList").at(0)),
              "/mobile.do?act=moreList&mapx=36.651200&mapy=117.120100&state=1&currentPage=1&rowCountPerPage=15");
    // The seeded server holds three pages for this screen. totalePage is the screen's own
    // spelling.
    EXPECT_EQ(list->totalePage(), 3);
    for (const auto &record : list->dataArray())
        EXPECT_EQ(record["city"].string(), "济南") << "nearest first";
    EXPECT_EQ(list->listView()->frame(), QRectF(0, 0, 320, 568));
    EXPECT_EQ(list->listView()->rectForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0)).height(), 95);

    auto first = cell(0);
    ASSERT_TRUE(first);
    const plat::JsonValue record = list->dataArray()[0];
    EXPECT_EQ(first->nameLabel()->text(), record["name"].string());
    EXPECT_EQ(first->titleLabel()->text(), record["title"].string());
    EXPECT_EQ(first->ageLabel()->text(), record["company"].string());
    EXPECT_EQ(first->ageLabel()->frame(), QRectF(67.5, 40, 174.5, 15));
    EXPECT_EQ(first->webView()->frame(), QRectF(67.5, 55, 174.5, 30));
    EXPECT_FALSE(first->webView()->isScrollEnabled());
    // Rows are 95 points tall. The cell's text sits from x 67.5, and the phone button is a
    // 32-point square at the right edge.
    ASSERT_TRUE(waitUntil([&] { return !first->webView()->url().isEmpty(); })); // the load starts on the next turn
    EXPECT_EQ(first->webView()->url().toString(), server.baseUrl() + record["iosContent"].string());
    EXPECT_EQ(plat::imageURL(*first->headImg()), server.baseUrl() + record["image"].string());
    EXPECT_EQ(first->telButton()->frame(), QRectF(278, 31.5, 32, 32));
    // "moren" is the placeholder head image, so a different image means the provider's picture has
    // arrived.
    ASSERT_TRUE(waitUntil([&] { return first->headImg()->image() != plat::Image::named("moren"); }));
    // Both conditions are needed: the load may have stopped before any text is in place.
    ASSERT_TRUE(waitUntil([&] { return !first->webView()->isLoading() && !first->webView()->plainText().isEmpty(); }));
    EXPECT_FALSE(renderToArtifact(window, "legal-advice-list.png").isEmpty());

    // Far from 济南, the 青岛 providers come first.
    UserInfo::SharedUserfo().setMapx("36.067100");
    UserInfo::SharedUserfo().setMapy("120.382600");
    // The old screen is popped and a new one opened, so the changed position goes into a fresh
    // first request.
    host->popViewControllerAnimated(false);
    open();
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 15; }));
    EXPECT_EQ(list->dataArray()[0]["city"].string(), "青岛");
}

TEST_F(LegalAdvice, PagesOnceEachInOrderUpToTheLast)
{
    struct Case {
        int totalPage;
        QStringList asked;
    };
    // With one page only page 1 is asked. With three pages they are asked in order 1, 2, 3, and
    // further pull-ups ask nothing more.
    const Case cases[] = {{1, {"1"}}, {3, {"1", "2", "3"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.totalPage);
        TestServer server;
        useServer(server);
        server->setAction("moreList", [&](const sample::Request &r) {
            auto reply = providerPage(r.value("currentPage").toInt(), c.totalPage);
            // The 100 ms delay keeps each page in flight while the refires below run, so a
            // duplicate request would show up in pagesAsked.
            reply.delayMs = 100;
            return reply;
        });
        open();
        ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 15; }));
        ASSERT_TRUE(settled());
        // A pull-down after the first page asks nothing.
        ASSERT_TRUE(pull(window, list->pager(), false));
        // At most three pull-ups are tried; the loop stops as soon as pull reports it could not
        // pull.
        for (int i = 0; i < 3; ++i) {
            if (!pull(window, list->pager(), true))
                break;
            refire(list->pager(), true); // pulls while the page is on its way
            refire(list->pager(), false);
            ASSERT_TRUE(settled());
        }
        ASSERT_TRUE(waitForQuiet());
        EXPECT_EQ(pagesAsked(server), c.asked);
        // Each page asked adds 15 rows and currentPage points one past the last page asked. For
        // example, three pages give 45 rows and currentPage 4.
        EXPECT_EQ(list->dataArray().size(), 15 * c.asked.size());
        EXPECT_EQ(list->currentPage(), int(c.asked.size()) + 1);
        // The screen is popped and its animations finished, so the next case opens a fresh screen
        // against its own server.
        host->popViewControllerAnimated(false);
        ASSERT_TRUE(finishAnimations());
    }
}

TEST_F(LegalAdvice, NoDataKeepsPageOneForTheNextPullDown)
{
    TestServer server;
    useServer(server);
    // Status "202" shows the "暂无数据" toast and must leave currentPage at 1, so the next pull-down
    // asks page 1 again.
    server->script("moreList", sample::Reply::json({{"status", "202"}}));
    open();
    ASSERT_TRUE(waitToast(list->view(), "暂无数据"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(list->currentPage(), 1);
    server->clearScripts();
    server->setAction("moreList", [](const sample::Request &r) { return providerPage(r.value("currentPage").toInt(), 2); });
    // The pull-down asks page 1 again. This is the second "1" in the expected list below, and it
    // moves currentPage to 2.
    ASSERT_TRUE(pull(window, list->pager(), false));
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 15; }));
    // Another status shows nothing and changes nothing.
    ASSERT_TRUE(settled());
    // The pull-up asks page 2 and gets status 500: no rows are added, currentPage stays 2, and no
    // progress HUD is left in the view.
    server->script("moreList", sample::Reply::json({{"status", "500"}}));
    ASSERT_TRUE(pull(window, list->pager(), true));
    ASSERT_TRUE(settled());
    EXPECT_EQ(pagesAsked(server), QStringList({"1", "1", "2"}));
    EXPECT_EQ(list->currentPage(), 2);
    EXPECT_TRUE(findAll<plat::ProgressHUD>(list->view()).empty());
}

TEST_F(LegalAdvice, WithoutAStoredPositionAsksNearZero)
{
    TestServer server;
    useServer(server);
    server->setAction("moreList", [](const sample::Request &) { return providerPage(1, 1); });
    UserInfo::SharedUserfo().setMapx(QString());
    UserInfo::SharedUserfo().setMapy(QString());
    open();
    // Only the request is awaited, since only its query string is checked.
    ASSERT_TRUE(server.waitForRequests(1));
    // With no stored position both coordinates are sent as zero written with six decimals.
    EXPECT_EQ(target(server->requestsFor("moreList").at(0)),
              "/mobile.do?act=moreList&mapx=0.000000&mapy=0.000000&state=1&currentPage=1&rowCountPerPage=15");
}

TEST_F(LegalAdvice, ThePhoneButtonOffersTheNumberAndDialsIt)
{
    TestServer server;
    useServer(server);
    // Four rows: a normal mobile number, a missing tel, the literal text "(null)", and a landline
    // with a hyphen.
    QJsonObject noTel = provider("2"), oddTel = provider("3"), landline = provider("4");
    noTel.remove("tel");
    oddTel["tel"] = "(null)";
    landline["tel"] = "0531-86100039";
    server->script("moreList", sample::Reply::json({{"status", "200"},
                                                    {"totalPage", 1},
                                                    {"dataList", QJsonArray{provider("1"), noTel, oddTel, landline}}}));
    open();
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 4; }));
    ASSERT_TRUE(settled());

    ASSERT_TRUE(tap(cell(0)->telButton()));
    ASSERT_TRUE(finishAnimations());
    auto sheet = plat::ActionSheet::currentActionSheet();
    ASSERT_TRUE(sheet);
    // The sheet has no title, lists the number as button 0, and has a "取消" cancel button.
    EXPECT_TRUE(sheet->title().isEmpty());
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), "13905310001");
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "取消");
    ASSERT_TRUE(tapActionSheetButton("取消"));
    // Cancelling the sheet opens nothing.
    EXPECT_TRUE(opened.isEmpty());

    ASSERT_TRUE(tap(cell(3)->telButton()));
    ASSERT_TRUE(finishAnimations());
    ASSERT_TRUE(tapActionSheetButton("0531-86100039"));
    // Choosing the number opens "tel:" followed by the number exactly as stored, hyphen included.
    EXPECT_EQ(opened, QStringList({"tel:0531-86100039"}));

    // Nothing to dial offers nothing.
    for (int row : {1, 2}) {
        ASSERT_TRUE(tap(cell(row)->telButton()));
        ASSERT_TRUE(finishAnimations());
        EXPECT_FALSE(plat::ActionSheet::currentActionSheet()) << row;
    }
    // Only the landline call was opened in the whole test.
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(LegalAdvice, TheDriverTwinAsksStateZeroAndShowsDrivingYears)
{
    auto seeded = TestServer::withSeed();
    TestServer &server = *seeded;
    useServer(server);
    open<DesignDrivingViewController>();
    EXPECT_EQ(list->title(), "代驾");
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 15; }));
    ASSERT_TRUE(settled());
    // The driver screen shares the request but sends state 0, and the seeded server gives it two
    // pages.
    EXPECT_EQ(server->requestsFor("moreList").at(0).value("state"), "0");
    EXPECT_EQ(list->totalePage(), 2);
    auto first = cell(0);
    ASSERT_TRUE(first);
    // For this screen the middle label shows the year formatted as "驾龄:%1年" instead of the
    // company.
    EXPECT_EQ(first->ageLabel()->text(), QString("驾龄:%1年").arg(list->dataArray()[0]["year"].intValue()));
    ASSERT_TRUE(pull(window, list->pager(), true));
    // The second seeded page brings the total to 24 rows.
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 24; }));
    EXPECT_FALSE(renderToArtifact(window, "designated-drivers.png").isEmpty());
}

// Scrolling the three seeded pages: every step is short, and a picture once shown is not fetched again.
TEST_F(LegalAdvice, ScrollsSmoothlyAndFetchesEachPictureOnce)
{
    auto seeded = TestServer::withSeed();
    TestServer &server = *seeded;
    useServer(server);
    open();
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 15; }));
    for (int pages = 2; pages <= 3; ++pages) {
        ASSERT_TRUE(pull(window, list->pager(), true));
        // The seeded list has 40 providers, so the third page holds only 10 rows; min caps the
        // count the loop waits for at 40.
        ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == std::min(15 * pages, 40); }));
    }
    ASSERT_TRUE(settled());
    ASSERT_EQ(list->dataArray().size(), 40);
    auto table = list->listView();
    // Scrolling is measured only from rest, with no deceleration or refresh under way that could
    // add to a step.
    ASSERT_TRUE(waitUntil([&] {
        return !table->isDecelerating() && !list->pager()->header()->isRefreshing() && !list->pager()->footer()->isRefreshing();
    }));
    window->layoutIfNeeded();
    std::size_t afterFirstPass = 0;
    // Scrolling starts from the top of the content.
    table->setContentOffset(QPointF(0, table->minimumContentOffset().y()));
    // True only when every visible cell is a DrivingCell showing a picture other than the "moren"
    // placeholder.
    const auto picturesShown = [&] {
        const auto cells = table->visibleCells();
        return std::all_of(cells.begin(), cells.end(), [](const auto &c) {
            auto row = std::dynamic_pointer_cast<DrivingCell>(c);
            return row && row->headImg()->image() != plat::Image::named("moren");
        });
    };
    // Down at a reading pace (each screen's pictures come in), then back up and down again fast:
    // pictures already seen come from memory.
    const double worst = testing_support::longestScrollStep(
        table, 24, 3,
        [&](int pass) {
            // Only the first pass waits at each stop for its pictures; later passes scroll without
            // waiting.
            if (pass == 0) {
                ASSERT_TRUE(waitForPictures(table));
                ASSERT_TRUE(waitUntil(picturesShown));
            }
        },
        [&](int pass) {
            // The request count after the first pass marks where any later picture request would
            // be a fetch made again.
            if (pass == 0)
                afterFirstPass = server->requests().size();
        });
    // ASSERT inside the lambdas returns only from the lambda, so fatal failures raised there are
    // checked here.
    ASSERT_FALSE(HasFatalFailure());
    // Sanitizer builds are several times slower than the phone's budget of 16 ms a frame.
    EXPECT_LT(worst, 48) << "longest scroll step";
    EXPECT_TRUE(picturesShown());
    // Every provider's picture came; once seen, scrolling back and forth fetches none again.
    std::set<QString> pictures;
    QStringList again;
    // Each "/upload/more/" path goes into the set once. Any such request at or after
    // afterFirstPass goes into again.
    for (std::size_t i = 0; i < server->requests().size(); ++i) {
        const auto &r = server->requests()[i];
        if (!r.path.startsWith("/upload/more/"))
            continue;
        pictures.insert(r.path);
        if (i >= afterFirstPass)
            again << r.path;
    }
    // One distinct picture for each of the 40 providers.
    EXPECT_EQ(pictures.size(), 40u);
    EXPECT_TRUE(again.isEmpty()) << again.join(" ").toStdString();
}

} // namespace
