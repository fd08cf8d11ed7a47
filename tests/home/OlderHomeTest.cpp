/*
 * Tests for the older home screens. They cover the twelve-tile home (tile layout, banner reply,
 * the screen behind each tile, the client drop-down, and the bar after pushed screens), the
 * placeholder screens, the welfare tab with its fixed rows, and the featured-apps list with its
 * paging, the address schemes it opens and the ellipsis on long subtitles. OlderHome builds on
 * NewsScreens, which supplies the window, navigation stack, test server and helpers such as push,
 * top, requestsFor and sentTarget. OlderHome adds two helpers: the rotation angle of a view and
 * the first popover in the window. Tests script server replies where they need data other than the
 * seed.
 */
#include "home/FirstViewController.h"
#include "home/FourthViewController.h"
#include "home/TheSameCityViewController.h"
#include "home/YingyongViewController.h"

#include "classifieds/BeautyViewControllers.h"
#include "classifieds/LookHouseViewController.h"
#include "classifieds/PositionViewController.h"
#include "classifieds/SecondMarkViewController.h"
#include "merchants/CouponInfoViewController.h"
#include "merchants/GroupViewController.h"
#include "merchants/LocalClientViewController.h"
#include "news/CarInfoViewController.h"
#include "news/CollogesViewController.h"
#include "news/CommunityViewController.h"
#include "news/LifeGuideViewController.h"
#include "news/LocalNewsDetailViewController.h"
#include "news/LocalNewsViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "platform/view/TabBarController.h"
#include "platform/view/NavigationBar.h"
#include "ui/FuNavigationViewController.h"
#include "platform/widgets/PopoverView.h"
#include "platform/widgets/RefreshFooter.h"
#include "platform/widgets/RefreshHeader.h"
#include "tests/news/NewsTesting.h"
#include "ui/GroupTableViewCell.h"
#include "ui/HeadScrollView.h"
#include "ui/SegListView.h"
#include "tests/support/HudTesting.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <typeinfo>

using namespace news_testing;

namespace {

class OlderHome : public NewsScreens {
protected:
    // Reads the angle in radians from the transform's first row as atan2(m12, m11). A half turn
    // gives m11 = -1 and m12 = 0, so about ±π; no rotation gives 0.
    double rotation(const std::shared_ptr<plat::View> &view)
    {
        const QTransform t = view->transform();
        return std::atan2(t.m12(), t.m11());
    }
    // Returns null when no PopoverView is in the window, which the drop-down test uses to tell
    // open from closed.
    std::shared_ptr<plat::PopoverView> popover() { return findFirst<plat::PopoverView>(window); }
};

TEST_F(OlderHome, TheTileHomeLaysOutTwelveTilesAndTheBannerOfItsReply)
{
    auto home = std::make_shared<FirstViewController>();
    push(home);
    EXPECT_EQ(home->title(), "主页");
    ASSERT_EQ(home->tiles().size(), 12u);
    // The columns are 73.6 apart starting at 25.6, so 25.6 + 73.6·k gives 99.2, 172.8 and 246.4,
    // and the x tolerance absorbs rounding in those sums. The rows are 93 apart starting at 15.
    const double xs[] = {25.6, 99.2, 172.8, 246.4};
    const double ys[] = {15, 108, 201};
    // Tile i sits in column i % 4 and row i / 4; for example, tile 6 is at (172.8, 108).
    for (int i = 0; i < 12; ++i) {
        const QRectF f = home->tiles()[i]->frame();
        EXPECT_NEAR(f.x(), xs[i % 4], 1e-4) << i;
        EXPECT_EQ(f.y(), ys[i / 4]) << i;
        EXPECT_EQ(f.size(), QSizeF(48, 48));
        // Each caption is centred on its tile's x and 37 points below the tile's centre.
        EXPECT_NEAR(home->captions()[i]->center().y(), f.center().y() + 37, 1e-9);
        EXPECT_NEAR(home->captions()[i]->center().x(), f.center().x(), 1e-9);
        EXPECT_EQ(home->captions()[i]->text(), FirstViewController::tileCaption(i));
        EXPECT_TRUE(plat::Image::namedExists(FirstViewController::tilePicture(i))) << i;
    }
    // The tile scroll view starts 150 points down, under the banner.
    EXPECT_EQ(home->scrollView()->frame().topLeft(), QPointF(0, 150));
    EXPECT_EQ(home->scrollView()->contentSize(), QSizeF(320, 294));
    // The seeded banner reply holds three images; the wait also needs the loading overlay to be
    // gone.
    ASSERT_TRUE(waitUntil([&] { return home->imgArray().size() == 3 && !overlayShown(home->view()); }));
    EXPECT_EQ(home->banner()->number(), 3);
    // sentTarget gives the path and query of the first request of each kind that the home screen
    // sends at load.
    EXPECT_EQ(sentTarget(requestsFor("initProgram")[0]), "/mobile.do?act=initProgram");
    EXPECT_EQ(sentTarget(requestsFor("preTeam")[0]), "/mobile.do?act=preTeam");
    ASSERT_TRUE(waitForQuiet());
    EXPECT_FALSE(renderToArtifact(window, "tile-home.png").isEmpty());

    // The search only logs.
    server->clearRequests();
    home->startSearchContent("火锅");
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(OlderHome, TheTileHomeInATabShowsItsThirdRowWholeAndKeepsItsBarAfterComingBack)
{
    // As a tab's home page: navigation bar above, tab bar below.
    auto home = std::make_shared<FirstViewController>();
    auto homeNav = FuNavigationViewController::initWithRootViewController(home);
    auto tabs = std::make_shared<plat::TabBarController>();
    tabs->setViewControllers({homeNav});
    window = showInWindow(tabs);
    finishAnimations();
    auto scroll = home->scrollView();
    // The tile area runs from under the banner down to the tab bar, with no band left over.
    EXPECT_EQ(home->view()->frame().height(), 568 - 64 - 49);
    EXPECT_EQ(scroll->frame().bottom(), home->view()->bounds().bottom());
    // Tiles 8 to 11 form the third row, and each tile and caption must end inside the scroll
    // view's bounds.
    for (int i = 8; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(home->tiles()[i]->frame().bottom(), scroll->bounds().bottom());
        EXPECT_LE(home->captions()[i]->frame().bottom(), scroll->bounds().bottom());
    }

    ASSERT_TRUE(waitUntil([&] { return home->imgArray().size() == 3 && !overlayShown(home->view()); }));

    // The bar keeps its "商家" arrow and its search field where they were after a pushed screen.
    auto bar = homeNav->navigationBar();
    // Converts a view's bounds to window coordinates (a null target view), so positions can be
    // compared after layout changes.
    auto where = [&](const std::shared_ptr<plat::View> &v) { return v->convertRectToView(v->bounds(), nullptr); };
    const QRectF arrowAt = where(home->arrowImg()), searchAt = where(home->searchView());
    EXPECT_TRUE(isShown(home->arrowImg()));
    EXPECT_TRUE(bar->bounds().contains(home->arrowImg()->frame()));
    // Tags 0 and 3 push two different screens. After each pop the arrow must be back in the bar,
    // shown, and at the same window position, and the search view must not have moved.
    for (int tag : {0, 3}) {
        SCOPED_TRACE(tag);
        ASSERT_TRUE(tap(home->tiles()[tag]));
        ASSERT_TRUE(finishAnimations());
        ASSERT_NE(homeNav->topViewController(), home);
        homeNav->popViewControllerAnimated(true);
        ASSERT_TRUE(finishAnimations());
        // Forces a layout so the positions read after the pop are current.
        window->layoutIfNeeded();
        EXPECT_TRUE(isShown(home->arrowImg()));
        EXPECT_EQ(home->arrowImg()->superview(), bar);
        EXPECT_EQ(where(home->arrowImg()), arrowAt);
        EXPECT_EQ(where(home->searchView()), searchAt);
    }
    ASSERT_TRUE(waitForPictures(home->view()));
    EXPECT_FALSE(renderToArtifact(window, "tile-home-in-tab.png").isEmpty());
}

TEST_F(OlderHome, EachTileOpensItsScreenAndTheGroupBuyGetsTheListsOnceTheyHaveCome)
{
    // Delays the preTeam reply by 800 ms so the group-buy screen can be opened before the reply
    // arrives.
    server->script("preTeam", sample::Reply::slow(800));
    auto home = std::make_shared<FirstViewController>();
    push(home);
    // Before the reply the group-buy screen gets no lists, and shows empty drop-downs.
    home->jumpToTheSecondClassViewController(2);
    finishAnimations();
    auto early = std::dynamic_pointer_cast<GroupViewController>(top());
    ASSERT_NE(early, nullptr);
    // With no reply yet, firstArray is not an array, and opening drop-down 0 gives a table with
    // zero rows.
    EXPECT_FALSE(early->firstArray().isArray());
    early->segView()->selectTheLabel(0);
    EXPECT_EQ(early->segView()->tableView()->numberOfRowsInSection(0), 0);
    // Closes the opened list before popping so it does not stay in the window.
    early->segView()->hideTheList();
    nav->popViewControllerAnimated(false);
    finishAnimations();
    // Waits for the delayed reply to reach home itself; the tile loop below then expects the lists
    // to be handed on.
    ASSERT_TRUE(waitUntil([&] { return home->firstArray().isArray(); }));

    // Maps each tile tag to the exact class of the screen it pushes. The typeid comparison needs
    // the exact dynamic type, so a subclass would fail.
    const std::vector<std::pair<int, const std::type_info *>> table = {
        {0, &typeid(LocalNewsViewController)},    {1, &typeid(LocalClientViewController)},
        {2, &typeid(GroupViewController)},        {3, &typeid(LookHouseViewController)},
        {4, &typeid(PositionViewController)},     {5, &typeid(CarInfoViewController)},
        {6, &typeid(SecondMarkViewController)},   {7, &typeid(BeautyPersonViewController)},
        {8, &typeid(CollogesViewController)},     {9, &typeid(CouponInfoViewController)},
        {10, &typeid(CommunityViewController)},   {11, &typeid(LifeGuideViewController)}};
    for (const auto &[tag, type] : table) {
        ASSERT_TRUE(tap(home->tiles()[tag])) << tag;
        finishAnimations();
        auto screen = top();
        ASSERT_NE(screen, home) << tag;
        EXPECT_TRUE(typeid(*screen) == *type) << tag;
        EXPECT_TRUE(screen->hidesBottomBarWhenPushed()) << tag;
        // Tile 0 opens local news of type "1".
        if (tag == 0) {
            EXPECT_EQ(std::dynamic_pointer_cast<LocalNewsViewController>(screen)->type(), "1");
        }
        // After the reply, the group-buy screen gets home's lists: four first-level entries and a
        // non-empty sort list.
        if (tag == 2) {
            auto group = std::dynamic_pointer_cast<GroupViewController>(screen);
            EXPECT_EQ(group->firstArray().count(), 4);
            EXPECT_GT(group->sortArray().count(), 0);
        }
        nav->popViewControllerAnimated(false);
        finishAnimations();
    }
    // Tags outside 0–11 give no screen at all.
    EXPECT_EQ(home->screenForTile(12), nullptr);
    EXPECT_EQ(home->screenForTile(-1), nullptr);
}

TEST_F(OlderHome, TheClientDropDownOpensClosesAndOpensAgainWithItsArrow)
{
    auto home = std::make_shared<FirstViewController>();
    push(home);
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(home->view()); }));
    // isDown is true while the drop-down is closed and false while it is open.
    EXPECT_TRUE(home->isDown());
    // The client table is a third of the 320-point width and 200 high.
    EXPECT_EQ(home->clientTable()->frame(), QRectF(0, 0, 320 / 3.0, 200));
    // Two rounds check that the drop-down opens again after it has been closed.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(tap(home->clientButton())) << round;
        finishAnimations();
        EXPECT_FALSE(home->isDown());
        ASSERT_NE(popover(), nullptr);
        // When open, the arrow is turned half a turn; taking the absolute value accepts either
        // sign that atan2 returns for π.
        EXPECT_NEAR(std::abs(rotation(home->arrowImg())), M_PI, 1e-6);
        // The seed gives ten clients, and the first is labelled "Client".
        ASSERT_EQ(home->clientTable()->numberOfRowsInSection(0), 10);
        // Lays out the table so that the cell for row 0 exists.
        home->clientTable()->layoutIfNeeded();
        auto cell = home->clientTable()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->textLabel()->text(), "Client");
        if (round == 0) {
            EXPECT_FALSE(renderToArtifact(window, "tile-home-clients.png").isEmpty());
        }
        // A tap outside the panel closes it and turns the arrow upright.
        tapAt(window, QPointF(300, 500));
        finishAnimations();
        EXPECT_EQ(popover(), nullptr);
        EXPECT_TRUE(home->isDown());
        // The remainder by 2π folds whole turns to zero, so the arrow counts as upright after
        // turning back either way.
        EXPECT_NEAR(std::remainder(rotation(home->arrowImg()), 2 * M_PI), 0, 1e-6);
    }
}

TEST_F(OlderHome, ThePlaceholderScreensShowTheirPictures)
{
    // The fifth placeholder only needs a title and an image view.
    auto fifth = std::make_shared<FifthViewController>();
    push(fifth);
    EXPECT_EQ(fifth->title(), "更多");
    EXPECT_NE(findFirst<plat::ImageView>(fifth->view()), nullptr);
    EXPECT_FALSE(renderToArtifact(window, "placeholder-fifth.png").isEmpty());
    auto second = std::make_shared<SecondViewController>();
    push(second);
    // The second screen's button is a full-width 50-point strip at y 100. Tapping it pushes
    // nothing, so that screen stays on top.
    EXPECT_EQ(second->button()->frame(), QRectF(0, 100, 320, 50));
    EXPECT_TRUE(tap(second->button()));
    EXPECT_EQ(top(), second);
    EXPECT_FALSE(renderToArtifact(window, "placeholder-second.png").isEmpty());
    auto same = std::make_shared<TheSameCityViewController>();
    push(same);
    // The same-city screen has no subviews at all.
    EXPECT_EQ(same->view()->subviews().size(), 0u);
    EXPECT_FALSE(renderToArtifact(window, "placeholder-same-city.png").isEmpty());
}

TEST_F(OlderHome, TheWelfareTabShowsTwentyFixedRowsPullsChangeNothingAndARowOpensTheDetail)
{
    auto welfare = std::make_shared<FourthViewController>();
    push(welfare);
    EXPECT_EQ(welfare->title(), "公益");
    // Exactly twenty rows, fixed in the controller and not read from the server.
    ASSERT_EQ(welfare->listView()->numberOfRowsInSection(0), 20);
    // The list fills the 568-point screen less the 64 points of bars, and the banner covers its
    // top 150.
    EXPECT_EQ(welfare->listView()->frame(), QRectF(0, 0, 320, 568 - 64));
    EXPECT_EQ(welfare->banner()->frame(), QRectF(0, 0, 320, 150));
    // Notes only that requestCount is 2 after load.
    EXPECT_EQ(welfare->requestCount(), 2); // both indicators started at load
    // Row 19, the last, carries the same fixed title and summary. Its price label is hidden, and
    // the summary starts right at the bottom of the title.
    auto cell = std::dynamic_pointer_cast<GroupTableViewCell>(rowCell(welfare->listView(), 19));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->titleLabel()->text(), FourthViewController::itemTitle());
    EXPECT_EQ(cell->introduceLabel()->text(), FourthViewController::itemSummary());
    EXPECT_TRUE(cell->teamPriceLabel()->isHidden());
    EXPECT_EQ(cell->introduceLabel()->frame().y(), cell->titleLabel()->frame().bottom());
    // Returns to the top of the list before the render.
    welfare->listView()->setContentOffset(QPointF(0, 0));
    EXPECT_FALSE(renderToArtifact(window, "welfare-tab.png").isEmpty());

    // Waits for the two indicators started at load to stop before starting new pulls.
    ASSERT_TRUE(waitUntil([&] {
        return !welfare->refresh()->header()->isRefreshing() && !welfare->refresh()->footer()->isRefreshing();
    }));
    welfare->refresh()->header()->beginRefreshing();
    welfare->refresh()->footer()->beginRefreshing();
    // Both pulls count, taking requestCount from 2 to 4, but the rows stay at 20 and no HTTP
    // request reaches the server.
    ASSERT_TRUE(waitUntil([&] { return !welfare->refresh()->footer()->isRefreshing(); }));
    EXPECT_EQ(welfare->listView()->numberOfRowsInSection(0), 20);
    EXPECT_EQ(welfare->requestCount(), 4);
    EXPECT_TRUE(server->requests().empty());

    // Calls the delegate directly with row 4 instead of tapping a cell.
    welfare->listView()->delegate()->didSelectRowAtIndexPath(*welfare->listView(), plat::IndexPath::indexPathForRow(4, 0));
    finishAnimations();
    auto detail = std::dynamic_pointer_cast<LocalNewsDetailViewController>(top());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->title(), "公益");
    // The detail screen has a null cliendId, and unlike the tile screens it keeps the bottom bar.
    EXPECT_TRUE(detail->cliendId().isNull());
    EXPECT_FALSE(detail->hidesBottomBarWhenPushed());
}

TEST_F(OlderHome, FeaturedAppsPageUpToTheLastPageOneAtATime)
{
    auto apps = std::make_shared<YingyongViewController>();
    push(apps);
    EXPECT_EQ(apps->title(), "精品应用");
    // The first page brings 15 rows.
    ASSERT_TRUE(waitUntil([&] { return apps->dataArray().size() == 15 && !overlayShown(apps->view()); }));
    // The first request asks for page 1 with 15 rows per page.
    EXPECT_EQ(sentTarget(requestsFor("applist")[0]), "/mobile.do?act=applist&currentPage=1&rowCountPerPage=15");
    // The seeded reply reports two pages in all.
    EXPECT_EQ(apps->pager()->totalPage(), 2);
    auto cell = std::dynamic_pointer_cast<YingyongCell>(rowCell(apps->listView(), 0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->titleLabel()->text(), "泉城公交");
    // The icon is a 55-point square inset 12.5, and the summary starts at 77.5 = 12.5 + 55 + 10.
    EXPECT_EQ(cell->yingyongIcon()->frame(), QRectF(12.5, 12.5, 55, 55));
    EXPECT_EQ(cell->introduceLabel()->frame(), QRectF(77.5, 32.5, 220, 30));
    // Every row is 80 high.
    EXPECT_EQ(apps->listView()->rectForRowAtIndexPath(plat::IndexPath::indexPathForRow(3, 0)).height(), 80);
    ASSERT_TRUE(waitForQuiet());
    EXPECT_FALSE(renderToArtifact(window, "featured-apps.png").isEmpty());

    // A pull-down asks nothing; the footer asks page 2 (the last) once, and then nothing.
    ASSERT_TRUE(waitUntil([&] { return !apps->pager()->header()->isRefreshing(); }));
    apps->pager()->header()->beginRefreshing();
    // Two pull-ups in a row: the page list at the end shows that the second one asks nothing more.
    pullUp(apps->pager()->footer());
    pullUp(apps->pager()->footer());
    // 25 = 15 from page 1 plus 10 from page 2.
    ASSERT_TRUE(waitUntil([&] { return apps->dataArray().size() == 25 && !overlayShown(apps->view()); }));
    // A pull past the last page sends nothing, and the footer only has to stop refreshing.
    pullUp(apps->pager()->footer());
    ASSERT_TRUE(waitUntil([&] { return !apps->pager()->footer()->isRefreshing(); }));
    QStringList pages;
    // Collects the currentPage value of every applist request; it must be exactly "1" and then
    // "2".
    for (const auto &r : requestsFor("applist"))
        pages << r.value("currentPage");
    EXPECT_EQ(pages, QStringList({"1", "2"}));
}

TEST_F(OlderHome, AFeaturedAppOpensOnlyWebAndAppStoreAddresses)
{
    // Only http, https and itms-apps addresses open. File, javascript and market addresses, plain
    // text and the empty string open nothing.
    const struct {
        QString address;
        bool opens;
    } cases[] = {{"https://apps.example.com/app/1", true},
                 {"http://apps.example.com/app/2", true},
                 {"itms-apps://itunes.apple.com/cn/app/id1", true},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"market://details?id=x", false},
                 {"打开应用商店", false},
                 {"", false}};
    QJsonArray rows;
    for (const auto &c : cases)
        rows.append(QJsonObject{{"title", "应用"}, {"summary", "简介"}, {"image", ""}, {"ios", c.address}});
    // A totalPage of "1" brings all eight rows on the first page, in the same order as the cases.
    server->script("applist", sample::Reply::json({{"status", "200"}, {"totalPage", "1"}, {"dataList", rows}}));
    QStringList opened;
    // Replaces the application's URL opener with one that records each URL it is handed. The
    // opener is cleared again at the end of the test.
    plat::Application::sharedApplication().setURLOpener([&](const QUrl &url) {
        opened << url.toString();
        return true;
    });
    auto apps = std::make_shared<YingyongViewController>();
    push(apps);
    ASSERT_TRUE(waitUntil([&] { return apps->dataArray().size() == qsizetype(std::size(cases)); }));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        opened.clear();
        apps->listView()->delegate()->didSelectRowAtIndexPath(*apps->listView(), plat::IndexPath::indexPathForRow(i, 0));
        // Selecting a row hands its address to the opener once or not at all, and mayOpen gives
        // the same answer as the row.
        EXPECT_EQ(opened.size(), cases[i].opens ? 1 : 0) << cases[i].address.toStdString();
        EXPECT_EQ(YingyongViewController::mayOpen(cases[i].address), cases[i].opens);
    }
    plat::Application::sharedApplication().setURLOpener({});
}

// A subtitle longer than its row's line ends with "…", not cut mid-word.
TEST_F(OlderHome, AFeaturedAppsLongSubtitleEndsWithAnEllipsis)
{
    // The summary is long enough that it cannot fit the summary label's lines in the cell.
    const QString summary = "实时公交到站查询、线路换乘规划、站点周边商家推荐与扫码乘车，一个应用全部搞定";
    server->script("applist", sample::Reply::json({{"status", "200"}, {"totalPage", "1"},
        {"dataList", QJsonArray{QJsonObject{{"title", "泉城公交"}, {"summary", summary}, {"image", ""}, {"ios", ""}}}}}));
    auto apps = std::make_shared<YingyongViewController>();
    push(apps);
    ASSERT_TRUE(waitUntil([&] { return apps->dataArray().size() == 1 && !overlayShown(apps->view()); }));
    auto cell = std::dynamic_pointer_cast<YingyongCell>(rowCell(apps->listView(), 0));
    ASSERT_NE(cell, nullptr);
    // visibleLines gives the text as it was laid out, one entry per line.
    const QStringList lines = cell->introduceLabel()->visibleLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.back().endsWith("…")) << lines.join('|').toStdString();
    // The joined lines, minus the trailing "…", must be a prefix of the summary, so the text
    // before the cut is kept unchanged.
    EXPECT_TRUE(summary.startsWith(lines.join(QString()).chopped(1)));
    EXPECT_FALSE(renderToArtifact(window, "featured-apps-long.png").isEmpty());
}

} // namespace
