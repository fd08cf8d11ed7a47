/*
 * Drives the home tab screen end to end against a seeded test server. Each test shows the screen
 * inside a navigation controller in a window, then taps or calls its handlers, waits for replies,
 * and checks three things: the requests the server recorded, the screens pushed and the shared
 * user record. A script set for an act makes the server answer with that reply instead of the
 * seed, so later replies can differ from the first. The user record, notification center and share
 * kit are shared by the whole process, so SetUp restores the city and position and TearDown resets
 * the share kit.
 */
#include "home/QORFirstViewController.h"

#include "account/LoginInputrCell.h"
#include "account/QORLoginViewController.h"
#include "cards/ActDetailViewController.h"
#include "cards/ConfirmCardViewController.h"
#include "cards/MemberCardDetailViewController.h"
#include "cards/UpMyCardViewController.h"
#include "home/ASRDialogViewController.h"
#include "home/FirstListViewController.h"
#include "home/MoreViewController.h"
#include "home/QORSecondViewController.h"
#include "home/SearchViewController.h"
#include "location/CityListViewController.h"
#include "merchants/QORClientDetailViewController.h"
#include "net/LQHttpClient.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/ShareKit.h"
#include "platform/view/Button.h"
#include "platform/view/Label.h"
#include "platform/view/TabBarController.h"
#include "platform/view/ScrollView.h"
#include "platform/view/TableView.h"
#include "platform/view/Window.h"
#include "platform/widgets/ProgressHUD.h"
#include "store/UserInfo.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextTesting.h"
#include "tests/support/ViewTesting.h"
#include "ui/FuNavigationViewController.h"
#include "ui/MemCarCell.h"

#include <QFileInfo>

#include <cstdio>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Builds one "猜你喜欢" row as the index reply lists it. The id feeds the title, the image path and
// the values the detail screens are expected to carry. In the row-opening test the state decides
// what opens: "4" opens an activity, and any other state opens a card whose type is that state.
QJsonObject row(const QString &id, const QString &state)
{
    return QJsonObject{{"id", id},          {"title", "行" + id},    {"image", "upload/card/" + id + ".png"},
                       {"summary", "简介"}, {"positive", "12"},      {"receive", "3"},
                       {"range", "1.5"},    {"state", state}};
}

QJsonArray types(std::initializer_list<const char *> names)
{
    // Ids count up from 1 in the order the names are given. types({"美食", "休闲娱乐", "丽人"}) gives "1",
    // "2" and "3", which are the class ids the tile checks expect.
    QJsonArray out;
    int id = 1;
    for (const char *name : names)
        out.append(QJsonObject{{"id", QString::number(id++)}, {"name", QString::fromUtf8(name)}, {"image", "upload/type/1.png"}});
    return out;
}

// Filled by the share sheet presenter that BarControlsAndThePlusMenu installs: the last text it
// got and how many times the sheet was asked for.
struct ShareContentSeen {
    QString text;
    int count = 0;
};

class HomeTab : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts from the seed with 济南 chosen. The city id is stored too, but the first
        // test shows that requests carry the city name.
        server = TestServer::withSeed();
        LQHttpClient::ShareLQHttpClient().setServerRoot(server->baseUrl());
        UserInfo &user = UserInfo::SharedUserfo();
        user.setSelectCity("济南");
        user.setCityId("370100");
        user.setMapx("36.6638"); // latitude
        user.setMapy("117.0225"); // longitude
    }
    // The share sheet presenter is process-wide, so resetting it keeps one test's capture out of
    // the next.
    void TearDown() override { plat::ShareKit::reset(); }
    void show()
    {
        home = std::make_shared<QORFirstViewController>();
        nav = FuNavigationViewController::initWithRootViewController(home);
        window = showInWindow(nav);
    }
    // Waits for exactly count builds. If the count passes it, the wait times out and the result is
    // false.
    bool built(int count) { return waitUntil([&] { return home->buildCount() == count; }); }
    std::size_t indexRequests() { return (*server)->requestsFor("index").size(); }
    // Pushes a plain screen and pops it: the home tab appears again.
    bool reappear()
    {
        // Counting before the push means only the request made by the home tab's reappearance is
        // awaited. The result is true only when animations finish and exactly one new index
        // request arrives.
        const std::size_t before = indexRequests();
        nav->pushViewController(std::make_shared<plat::ViewController>(), false);
        nav->popViewControllerAnimated(false);
        return finishAnimations() && waitUntil([&] { return indexRequests() == before + 1; });
    }
    template <class T>
    std::shared_ptr<T> top()
    {
        // Finishing animations first makes a push that has just started the top. The cast gives
        // null when the top screen is of another type.
        finishAnimations();
        return std::dynamic_pointer_cast<T>(nav->topViewController());
    }
    void backHome()
    {
        nav->popToRootViewControllerAnimated(false);
        finishAnimations();
    }
    void signIn()
    {
        UserInfo::SharedUserfo().setHasLogin("1");
        UserInfo::SharedUserfo().setUserId("1");
    }

    std::unique_ptr<TestServer> server;
    std::shared_ptr<QORFirstViewController> home;
    std::shared_ptr<FuNavigationViewController> nav;
    std::shared_ptr<plat::Window> window;
};

TEST_F(HomeTab, RequestsCarryTheCityNameAndTheExchangedPosition)
{
    // The user id set here comes back as the id field of the index query.
    UserInfo::SharedUserfo().setUserId("7");
    show();
    ASSERT_TRUE(built(1));
    const sample::Request index = (*server)->requestsFor("index").front();
    // The whole query is compared, order included. cityId carries the city name rather than
    // 370100, the stored mapy goes out as mapx and the stored mapx as mapy, and id is the user id.
    EXPECT_EQ(index.query, (QList<QPair<QString, QString>>{
                               {"act", "index"}, {"cityId", "济南"}, {"mapx", "117.0225"}, {"mapy", "36.6638"}, {"id", "7"}}));
    // Tapping the region label asks for the chosen city's region list, again by name.
    ASSERT_TRUE(tap(home->navBarView()->regionLabel()));
    ASSERT_TRUE(waitUntil([&] { return !(*server)->requestsFor("citysList").empty(); }));
    EXPECT_EQ((*server)->requestsFor("citysList").front().query,
              (QList<QPair<QString, QString>>{{"act", "citysList"}, {"city", "济南"}}));
}

TEST_F(HomeTab, TheFirstReplyBuildsThePageLaterOnesOnlyTheBadge)
{
    show();
    ASSERT_TRUE(built(1));
    // Width of the window that showInWindow creates; the frames below span it.
    const double w = 320;
    // Seeded 济南: three activities and nine cards in "猜你喜欢".
    const int n = int(home->dataArray().size());
    EXPECT_EQ(n, 12);
    // Geometry of the first build. Each row is 100 high, the table adds 30 and sits at 287. With
    // 12 rows the table is 1230 high and the scroll content 1487.
    EXPECT_EQ(home->headImageView()->frame(), QRectF(0, 0, w, 106));
    EXPECT_EQ(home->youLikeTableView()->frame(), QRectF(0, 287, w, n * 100 + 30));
    EXPECT_EQ(home->mainScrollView()->contentSize(), QSizeF(w, n * 100 + 287));
    EXPECT_TRUE(home->hotClientView()->isHidden());
    EXPECT_EQ(UserInfo::SharedUserfo().iOSDownUrl(), "https://example.com/qorvane/download");
    // Images are awaited before rendering so the artifact shows them.
    waitForPictures(window);
    EXPECT_FALSE(renderToArtifact(window, "home-tab.png").isEmpty());

    struct Step {
        const char *what;
        QJsonObject reply;     // scripted; empty for the seeded answer
        const char *changeCity; // post "ChangeCityNow" with it instead of appearing again
        int builds;
        int rows;
        int badge;
        const char *downUrl;
    };
    // In the third step the city change empties the list (rows 0) while its failing reply builds
    // nothing. In the fourth step the screen appears again and asks, and the seeded reply builds
    // 青岛's page and brings back the seeded download address.
    const Step steps[] = {
        {"a later reply changes only the count and address",
         {{"like", QJsonArray{row("1", "0")}}, {"types", types({"美食"})}, {"info", 3}, {"iOSUrl", "https://example.com/v2"}},
         nullptr, 1, 12, 3, "https://example.com/v2"},
        {"without iOSUrl the address stays", {{"like", QJsonArray{}}, {"info", 0}}, nullptr, 1, 12, 0, "https://example.com/v2"},
        {"a bad reply after a city change builds nothing", {{"status", "500"}}, "青岛", 1, 0, 0, "https://example.com/v2"},
        {"the next good reply builds the new city's page", {}, nullptr, 2, 12, 0, "https://example.com/qorvane/download"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        (*server)->clearScripts();
        if (!step.reply.isEmpty())
            (*server)->script("index", sample::Reply::json(step.reply));
        const std::size_t before = indexRequests();
        // A city change asks through the notification; the other steps make the home tab reappear.
        if (step.changeCity) {
            UserInfo::SharedUserfo().setSelectCity(QString::fromUtf8(step.changeCity));
            plat::NotificationCenter::defaultCenter().postNotificationName("ChangeCityNow", QString::fromUtf8(step.changeCity));
            ASSERT_TRUE(waitUntil([&] { return indexRequests() == before + 1; }));
        } else {
            ASSERT_TRUE(reappear());
        }
        ASSERT_TRUE(waitUntil([&] {
            // A scripted reply does not raise the build count, so the wait watches the stored
            // reply instead. The seeded reply is awaited by its build.
            return step.reply.isEmpty() ? home->buildCount() == step.builds : home->dic().raw() == QJsonValue(step.reply);
        }));
        // Waiting for quiet means the badge, rows and user record are read after every reply has
        // been handled.
        ASSERT_TRUE(waitForQuiet());
        EXPECT_EQ(home->infoNumber(), step.badge);
        EXPECT_EQ(home->buildCount(), step.builds);
        EXPECT_EQ(int(home->dataArray().size()), step.rows);
        EXPECT_EQ(UserInfo::SharedUserfo().iOSDownUrl(), step.downUrl);
    }
    // The first-load flag is off once the page has been built.
    EXPECT_FALSE(home->isFirst());
    // The rebuilt page is 青岛's.
    EXPECT_EQ(home->navBarView()->regionLabel()->text(), "青岛");
    EXPECT_EQ(home->dataArray().front()["title"].string(), "栈桥海鲜楼周末狂欢");
}

// A download address too long to be one is not kept, and the user record stays readable: the
// next start is still signed in.
TEST_F(HomeTab, AnOverLongDownloadAddressIsNotKeptAndTheNextStartIsSignedIn)
{
    signIn();
    UserInfo::SharedUserfo().setIOSDownUrl("https://example.com/v1");
    ASSERT_TRUE(UserInfo::SharedUserfo().save());
    // The address has the 20-character prefix plus 307200 letters.
    const QString address = "https://example.com/" + QString(300 * 1024, 'a');
    const QJsonObject reply{{"like", QJsonArray{}}, {"info", 0}, {"iOSUrl", address}};
    (*server)->script("index", sample::Reply::json(reply));
    show();
    // The screen has handled the over-long reply once it stores that reply.
    ASSERT_TRUE(waitUntil([&] { return home->dic().raw() == QJsonValue(reply); }));
    ASSERT_TRUE(waitForQuiet());
    // Null means the stored address was cleared, not left at the earlier "v1" value.
    EXPECT_TRUE(UserInfo::SharedUserfo().iOSDownUrl().isNull());

    const QString record = plat::UserDefaults::standardUserDefaults().filePath();
    // The record file on disk stays below the size limit the defaults store allows.
    EXPECT_LT(QFileInfo(record).size(), plat::UserDefaults::kMaxRecordBytes);
    plat::UserDefaults::resetStandardUserDefaults(); // a fresh start reads the record again
    EXPECT_EQ(UserInfo::SharedUserfo().hasLogin(), "1");
    EXPECT_EQ(UserInfo::SharedUserfo().userId(), "1");
    UserInfo::SharedUserfo().setUserId("2"); // and what is set afterwards is kept
    ASSERT_TRUE(UserInfo::SharedUserfo().save());
    plat::UserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(UserInfo::SharedUserfo().userId(), "2");
}

TEST_F(HomeTab, AReplySentBeforeACityChangeIsDropped)
{
    (*server)->script("index", sample::Reply::slow(300));
    show();
    ASSERT_TRUE(waitUntil([&] { return indexRequests() == 1; }));
    (*server)->script("index", sample::Reply::slow(900));
    UserInfo::SharedUserfo().setSelectCity("青岛");
    plat::NotificationCenter::defaultCenter().postNotificationName("ChangeCityNow", QString("青岛"));
    ASSERT_TRUE(waitUntil([&] { return indexRequests() == 2; }));
    // A single build that holds 青岛's rows shows that the earlier 济南 reply was dropped rather than
    // built.
    ASSERT_TRUE(built(1));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(home->buildCount(), 1);
    EXPECT_EQ((*server)->requestsFor("index").back().value("cityId"), "青岛");
    EXPECT_EQ(home->dataArray().front()["title"].string(), "栈桥海鲜楼周末狂欢");
}

// A city chosen in the list, as a person chooses it, with the nearby tab loaded: one request of
// each kind, and both tabs show the new city.
TEST_F(HomeTab, ACityChosenInTheListAsksEachTabOnce)
{
    home = std::make_shared<QORFirstViewController>();
    nav = FuNavigationViewController::initWithRootViewController(home);
    auto nearby = std::make_shared<QORSecondViewController>();
    auto tabs = std::make_shared<plat::TabBarController>();
    // The nearby screen sits in its own navigation controller in the second tab.
    tabs->setViewControllers({nav, FuNavigationViewController::initWithRootViewController(nearby)});
    window = showInWindow(tabs);
    ASSERT_TRUE(built(1));
    ASSERT_TRUE(tapTab(tabs, 1));
    ASSERT_TRUE(waitUntil([&] { return !nearby->dataArray().isEmpty(); }));
    ASSERT_TRUE(tapTab(tabs, 0));
    // Going back to the home tab asks index a second time. built(1) above stays true, because the
    // reply only refreshes.
    ASSERT_TRUE(waitUntil([&] { return indexRequests() == 2; }));
    ASSERT_TRUE(waitForQuiet());

    ASSERT_TRUE(tap(home->navBarView()->regionLabel()));
    std::shared_ptr<RegionView> overlay;
    ASSERT_TRUE(waitUntil([&] { return (overlay = findFirst<RegionView>(home->view())) != nullptr; }));
    // Taps on the overlay wait until no progress HUD remains in the window.
    ASSERT_TRUE(waitUntil([&] { return findAll<plat::ProgressHUD>(window).empty(); }));
    ASSERT_TRUE(tap(overlay->currentLabel()));
    // Tapping the overlay's current-city label pushes the city list.
    auto list = top<CityListViewController>();
    ASSERT_TRUE(list);
    int section = -1, row = -1;
    // Searches group by group until 青岛 is found. The break leaves only the inner loop, and row >=
    // 0 then ends the outer one.
    for (int g = 0; g < list->cityData().size() && row < 0; ++g)
        for (int r = 0; r < list->cityData()[g].size(); ++r)
            if (list->cityData()[g][r].cityName() == "青岛") {
                section = g + 2; // after the located city and the hot cities
                row = r;
                break;
            }
    ASSERT_GE(row, 0);
    const auto ip = plat::IndexPath::indexPathForRow(row, section);
    // Scrolling without animation and laying out makes cellForRowAtIndexPath return a cell that
    // can be tapped.
    list->tableView()->scrollToRowAtIndexPath(ip, plat::TableViewScrollPosition::Middle, false);
    list->tableView()->layoutIfNeeded();

    (*server)->clearRequests();
    // Choosing the city pops the list, which leaves home on top, and makes both tabs ask again.
    ASSERT_TRUE(tap(list->tableView()->cellForRowAtIndexPath(ip)));
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(top<plat::ViewController>(), home);
    ASSERT_TRUE(built(2));
    ASSERT_TRUE(waitUntil([&] { return !nearby->dataArray().isEmpty(); }));
    ASSERT_TRUE(waitForQuiet());
    QStringList acts;
    // Only requests that carry an act are counted.
    for (const sample::Request &r : (*server)->requests())
        if (r.has("act"))
            acts << r.act();
    acts.sort();
    // Sorting makes the check independent of order. It requires exactly one request of each of the
    // three acts and no repeats.
    EXPECT_EQ(acts, QStringList({"cardList", "categorys", "index"}));
    EXPECT_EQ((*server)->requestsFor("index").front().value("cityId"), "青岛");
    EXPECT_EQ(home->navBarView()->regionLabel()->text(), "青岛");
    EXPECT_EQ(home->dataArray().front()["title"].string(), "栈桥海鲜楼周末狂欢");
    // The nearby tab's card list is asked for the new city by name.
    EXPECT_EQ((*server)->requestsFor("cardList").front().values("city").front(), "青岛");

    // Chosen while the home tab is behind another tab: it asks when it is shown again.
    ASSERT_TRUE(tapTab(tabs, 1));
    (*server)->clearRequests();
    UserInfo::SharedUserfo().setSelectCity("济南");
    plat::NotificationCenter::defaultCenter().postNotificationName("ChangeCityNow", QString("济南"));
    ASSERT_TRUE(waitUntil([&] { return !(*server)->requestsFor("cardList").empty(); }));
    ASSERT_TRUE(waitForQuiet());
    // The nearby tab asks at once, but the hidden home tab makes no index request until it is
    // shown.
    EXPECT_EQ(indexRequests(), 0u);
    ASSERT_TRUE(tapTab(tabs, 0));
    // Showing the home tab again builds a third time with one index request.
    ASSERT_TRUE(built(3));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(indexRequests(), 1u);
    EXPECT_EQ(home->navBarView()->regionLabel()->text(), "济南");
}

TEST_F(HomeTab, RowsBannerAndTilesOpenWhatTheyShow)
{
    (*server)->script("index", sample::Reply::json({{"carousel", QJsonArray{QJsonObject{{"id", "101"}, {"title", "周末狂欢"}, {"image", "upload/banner/101.png"}}}},
                                                    {"types", types({"美食", "休闲娱乐", "丽人"})},
                                                    {"ps", QJsonArray{QJsonObject{{"id", "5"}, {"title", "栈桥海鲜楼"}, {"image", "upload/partner/5.png"}}}},
                                                    {"like", QJsonArray{row("1", "0"), row("2", "2"), row("3", "4"), row("4", "9")}}}));
    show();
    ASSERT_TRUE(built(1));
    // A later reply with other categories: tiles still open what they show.
    (*server)->script("index", sample::Reply::json({{"types", types({"购物"})}, {"info", 1}}));
    ASSERT_TRUE(reappear());
    ASSERT_TRUE(waitUntil([&] { return home->infoNumber() == 1; }));

    auto table = home->youLikeTableView();
    const struct {
        int row;
        bool activity;
        const char *type;
    } rows[] = {{0, false, "0"}, {1, false, "2"}, {2, true, ""}, {3, false, "9"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.row);
        // The table handler is called directly, so the row need not be on screen.
        home->didSelectRowAtIndexPath(*table, plat::IndexPath::indexPathForRow(r.row, 0));
        const QString id = QString::number(r.row + 1);
        if (r.activity) {
            auto act = top<ActDetailViewController>();
            ASSERT_TRUE(act);
            EXPECT_EQ(act->actId(), id);
            EXPECT_EQ(act->actTitle(), "行" + id);
            EXPECT_EQ(act->imgUrl(), "upload/card/" + id + ".png");
        } else {
            auto card = top<MemberCardDetailViewController>();
            ASSERT_TRUE(card);
            EXPECT_EQ(card->clientId(), id);
            EXPECT_EQ(card->clientTitle(), "行" + id);
            EXPECT_EQ(card->type(), r.type);
        }
        // Every detail screen pushed from a row hides the tab bar.
        EXPECT_TRUE(nav->topViewController()->hidesBottomBarWhenPushed());
        backHome();
    }
    // The activity row has no kind icon; a card row has its kind's.
    auto cell = std::dynamic_pointer_cast<MemCarCell>(table->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(1, 0)));
    ASSERT_TRUE(cell);
    // Built from row()'s receive "3" and range "1.5".
    EXPECT_EQ(cell->numberLabel()->text(), "3人已领取");
    EXPECT_EQ(cell->distanceLabel()->text(), "1.5km");

    ASSERT_TRUE(tap(home->headImageView()));
    auto banner = top<ActDetailViewController>();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->actId(), "101");
    EXPECT_EQ(banner->actTitle(), "周末狂欢");
    backHome();

    const struct {
        int tile;
        const char *title; // empty: more categories
        const char *classId;
    } tiles[] = {{0, "美食", "1"}, {2, "丽人", "3"}, {3, "", ""}};
    for (const auto &t : tiles) {
        SCOPED_TRACE(t.tile);
        home->goToTheClassController(t.tile);
        if (!*t.title) {
            EXPECT_TRUE(top<MoreViewController>());
        } else {
            auto list = top<FirstListViewController>();
            ASSERT_TRUE(list);
            EXPECT_EQ(list->sTitle(), t.title);
            EXPECT_EQ(list->classId(), t.classId);
            // The search string must be empty but not null; QString tells the two apart.
            EXPECT_TRUE(list->searchStr().isEmpty() && !list->searchStr().isNull());
        }
        backHome();
    }
    // A tile index with no type and past the more tile pushes nothing.
    home->goToTheClassController(7); // no such tile
    EXPECT_EQ(top<plat::ViewController>(), home);
    // Opens the first "ps" partner's merchant screen.
    home->goToTheClientDetail(0);
    auto merchant = top<QORClientDetailViewController>();
    ASSERT_TRUE(merchant);
    backHome();

    // The header's "更多" asks for the nearby tab.
    int asked = 0;
    // The shared int serves as the observer token and stays in scope through the tap.
    auto observer = std::make_shared<int>(0);
    plat::NotificationCenter::defaultCenter().addObserver(observer, "ChangeToTheSecondModel",
                                                          [&asked](const plat::Notification &) { ++asked; });
    ASSERT_TRUE(tap(findLabel(table, "更多")));
    // One tap posts the notification exactly once.
    EXPECT_EQ(asked, 1);
}

// A "猜你喜欢" row whose title is 10 M characters opens its card at about the cost of a short one,
// measured side by side: the title is bounded as a name before the list keeps it, so opening the
// card copies no more of it than a short title, and the card carries the cut title.
TEST_F(HomeTab, ARowWithAHugeTitleOpensItsCardAtTheCostOfAShortOne)
{
    QJsonObject huge = row("1", "0");
    // A title of 10 million characters.
    huge["title"] = QString(10'000'000, 'x');
    (*server)->script("index", sample::Reply::json({{"like", QJsonArray{huge, row("2", "0"), row("3", "0")}}}));
    show();
    ASSERT_TRUE(built(1));
    auto table = home->youLikeTableView();
    struct Cost {
        double cpuMs = 0, grownMb = 0; // main thread; resident memory at its highest
    };
    // The tap's own turn: the row's record handed to a new card screen, loaded and pushed.
    const auto open = [&](int r) {
        Cost cost;
        cost.grownMb = peakResidentGrowthMb([&] {
            cost.cpuMs = threadCpuMs([&] { home->didSelectRowAtIndexPath(*table, plat::IndexPath::indexPathForRow(r, 0)); });
        });
        EXPECT_TRUE(finishAnimations());
        return cost;
    };
    open(2); // the first opening loads what every later one uses
    backHome();
    // The short-title opening serves as the baseline for both bounds.
    const Cost shortTitle = open(1);
    backHome();
    const Cost hugeTitle = open(0);
    std::printf("[ figures  ] opening a card: short title %.1f ms, +%.1f MB; 10 M characters %.1f ms, +%.1f MB\n",
                shortTitle.cpuMs, shortTitle.grownMb, hugeTitle.cpuMs, hugeTitle.grownMb);
    // The CPU bound allows twice the short opening plus 20 ms, and the memory bound allows 8 MB
    // above it.
    EXPECT_LT(hugeTitle.cpuMs, 2 * shortTitle.cpuMs + 20);
    EXPECT_LT(hugeTitle.grownMb, shortTitle.grownMb + 8); // the title alone is 20 MB

    auto card = top<MemberCardDetailViewController>();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->clientId(), "1");
    // The cut title is 63 characters plus an ellipsis, 64 in all.
    EXPECT_TRUE(card->clientTitle() == QString(63, 'x') + QStringLiteral("…"));
    // The share text begins with the cut title followed by a comma.
    EXPECT_TRUE(card->shareText().startsWith(card->clientTitle() + ","));
    backHome();
    auto cell = std::dynamic_pointer_cast<MemCarCell>(table->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(cell);
    // The list cell still shows the row's own title.
    EXPECT_TRUE(cell->titleLabel()->text().startsWith("xxx"));
}

TEST_F(HomeTab, RegionOverlayRelabelsTheBar)
{
    show();
    ASSERT_TRUE(built(1));
    auto bar = home->navBarView();
    struct Case {
        const char *region; // the button tapped
        const char *label;
        double labelWidth, fieldX, fieldWidth;
    };
    // The label is 80 wide for city plus district and 40 for the city alone. The search field
    // starts 5 past the label and ends 81 before the right edge: a width of 80 gives x 85 and
    // width 159, and 40 gives x 45 and width 199.
    const Case cases[] = {
        {"历下区", "济南历下区", 80, 85, 320 - 161},
        {"全城", "济南", 40, 45, 320 - 121},
        {"槐荫区", "济南槐荫区", 80, 85, 320 - 161},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.region);
        ASSERT_TRUE(tap(bar->regionLabel()));
        std::shared_ptr<RegionView> overlay;
        ASSERT_TRUE(waitUntil([&] { return (overlay = findFirst<RegionView>(home->view())) != nullptr; }));
        ASSERT_TRUE(waitUntil([&] { return findAll<plat::ProgressHUD>(window).empty(); }));
        // The same pointer compares equal only on the first case, so the overlay's contents are
        // checked once.
        if (c.region == cases[0].region) {
            // "全城" and the five districts: two rows of three.
            ASSERT_EQ(overlay->dataArray().size(), 6);
            EXPECT_EQ(overlay->dataArray().front()["name"].string(), "全城");
            // Two rows of three give a content height of 2 * 45 + 50 = 140.
            EXPECT_EQ(overlay->mainScrollView()->contentSize(), QSizeF(320, 2 * 45 + 50));
            EXPECT_FALSE(renderToArtifact(window, "home-region.png").isEmpty());
        }
        ASSERT_TRUE(tap(findButton(overlay, QString::fromUtf8(c.region))));
        // Choosing a region removes the overlay from its superview.
        EXPECT_FALSE(overlay->superview());
        EXPECT_EQ(bar->regionLabel()->text(), c.label);
        EXPECT_EQ(bar->regionLabel()->frame().width(), c.labelWidth);
        EXPECT_EQ(bar->headSearch()->frame().x(), c.fieldX);
        EXPECT_EQ(bar->headSearch()->frame().width(), c.fieldWidth);
    }
    // Names that begin with the city, or that the city begins with, show the city alone.
    for (const char *name : {"济南市", "济", "济南"}) {
        bar->refreshTheLabel(QString::fromUtf8(name));
        EXPECT_EQ(bar->regionLabel()->text(), "济南") << name;
    }
    EXPECT_EQ(home->buildCount(), 1); // a region changes nothing of the page

    // Seven regions lay out in three rows.
    auto seven = RegionView::initWithFrame(QRectF(0, 64, 320, 568));
    QJsonArray regions;
    for (int i = 0; i < 7; ++i)
        regions.append(QJsonObject{{"id", QString::number(i)}, {"name", "区" + QString::number(i)}});
    seven->addTheSubViews(plat::JsonValue(regions));
    auto buttons = findAll<plat::Button>(seven->mainScrollView());
    ASSERT_EQ(buttons.size(), 7u);
    // At three per row, button 3 starts the second row at 70 and button 6 the third at 120. The
    // content height is 3 * 45 + 50 = 185.
    EXPECT_EQ(buttons[3]->frame().y(), 70);
    EXPECT_EQ(buttons[6]->frame().y(), 120);
    EXPECT_EQ(seven->mainScrollView()->contentSize().height(), 185);

    // A refused region list gives an overlay without buttons; "更换" opens the city list.
    (*server)->script("citysList", sample::Reply::json({{"status", "202"}}));
    ASSERT_TRUE(tap(bar->regionLabel()));
    std::shared_ptr<RegionView> empty;
    ASSERT_TRUE(waitUntil([&] {
        auto all = findAll<RegionView>(home->view());
        // Taking the newest overlay lets the check wait for the one that this tap opened.
        return !all.empty() && (empty = all.back())->dataArray().isEmpty();
    }));
    EXPECT_TRUE(findAll<plat::Button>(empty->mainScrollView()).empty());
    ASSERT_TRUE(waitUntil([&] { return findAll<plat::ProgressHUD>(window).empty(); }));
    // Even without regions, the current-city label still opens the city list.
    ASSERT_TRUE(tap(empty->currentLabel()));
    EXPECT_TRUE(top<CityListViewController>());
}

TEST_F(HomeTab, BarControlsAndThePlusMenu)
{
    show();
    ASSERT_TRUE(built(1));
    auto bar = home->navBarView();
    // The field opens search, its microphone spoken search.
    ASSERT_TRUE(tap(bar->searchTapArea()));
    EXPECT_TRUE(top<SearchViewController>());
    backHome();
    ASSERT_TRUE(tap(bar->headSearch()->micView()));
    EXPECT_TRUE(top<ASRDialogViewController>());
    backHome();

    // Signed out the "+" button only opens the login screen, which closes after a login.
    UserInfo::SharedUserfo().setHasLogin("0");
    ASSERT_TRUE(tap(bar->scanBtn()));
    finishAnimations();
    auto modal = std::dynamic_pointer_cast<FuNavigationViewController>(nav->presentedViewController());
    ASSERT_TRUE(modal);
    auto login = std::dynamic_pointer_cast<QORLoginViewController>(modal->topViewController());
    ASSERT_TRUE(login);
    // Gets the text field of login table row r. Row 0 gets the phone number and row 1 the
    // password.
    auto field = [&](int r) {
        return std::dynamic_pointer_cast<LoginInputrCell>(
                   login->loginTable()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(r, 0)))
            ->inputTextField();
    };
    typeText(field(0), "13800000000");
    typeText(field(1), "123456");
    ASSERT_TRUE(tap(findButton(login->view(), "登录")));
    // A successful login dismisses the presented login navigation controller.
    ASSERT_TRUE(waitUntil([&] { return !nav->presentedViewController(); }));
    finishAnimations();
    // Logging in from the "+" button does not also open the menu.
    EXPECT_FALSE(home->ClassView());

    ShareContentSeen seen;
    // Replacing the presenter records the share sheet instead of showing it.
    plat::ShareKit::setSheetPresenter([&seen](const plat::ShareContent &content, const std::vector<plat::SharePlatform> &,
                                              plat::ShareKit::ResultCallback) { seen.text = content.text; ++seen.count; });
    ASSERT_TRUE(tap(bar->scanBtn()));
    ASSERT_TRUE(home->ClassView());
    // The menu opens at (220, 64), and the "+" button is disabled while the menu is open.
    EXPECT_EQ(home->ClassView()->frame(), QRectF(220, 64, 320, 160));
    EXPECT_FALSE(bar->scanBtn()->isUserInteractionEnabled());
    waitForPictures(window);
    EXPECT_FALSE(renderToArtifact(window, "home-plus-menu.png").isEmpty());

    ASSERT_TRUE(tap(findButton(home->ClassView(), "拍照存卡")));
    EXPECT_TRUE(top<UpMyCardViewController>());
    backHome();
    ASSERT_TRUE(tap(findButton(home->ClassView(), "扫一扫")));
    EXPECT_TRUE(top<ConfirmCardViewController>());
    backHome();
    ASSERT_TRUE(tap(findButton(home->ClassView(), "分享")));
    // The share button asks for the sheet once, with the app's slogan and download address.
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.text, "Qorvane：优惠打折，服务不打折。#https://example.com/qorvane/download#");
    ASSERT_TRUE(home->ClassView()); // still open behind
    ASSERT_TRUE(tap(findButton(home->ClassView(), "取消")));
    EXPECT_FALSE(home->ClassView());
    // Cancelling closes the menu and enables the "+" button again.
    EXPECT_TRUE(bar->scanBtn()->isUserInteractionEnabled());

    // The backdrop closes it too.
    ASSERT_TRUE(tap(bar->scanBtn()));
    // Opening the menu again also puts up the backdrop.
    ASSERT_TRUE(home->bgView());
    // A tap at this point lands on the backdrop outside the menu, which closes the menu.
    tapAt(window, QPointF(40, 400));
    EXPECT_FALSE(home->ClassView());
}

} // namespace

// The first home request goes out before any position fix: the server knows no distance, and
// the rows show neither a number nor a bare unit.
TEST_F(HomeTab, RowsWithoutAKnownDistanceShowNoUnit)
{
    UserInfo &user = UserInfo::SharedUserfo();
    // Clearing both coordinates leaves the first request without a position.
    user.setMapx(QString());
    user.setMapy(QString());
    show();
    ASSERT_TRUE(built(1));
    auto table = home->youLikeTableView();
    // The check waits until rows are on screen, because only visible cells are inspected.
    ASSERT_TRUE(waitUntil([&] { return !table->visibleCells().empty(); }));
    int rows = 0;
    for (auto &c : table->visibleCells()) {
        auto cell = std::dynamic_pointer_cast<MemCarCell>(c);
        ASSERT_TRUE(cell);
        ++rows;
        EXPECT_EQ(cell->distanceLabel()->text(), "");
        EXPECT_FALSE(cell->titleLabel()->text().isEmpty());
    }
    // Counting rows makes an empty table fail instead of passing vacuously.
    EXPECT_GT(rows, 0);
    waitForPictures(window);
    EXPECT_FALSE(renderToArtifact(window, "home-no-position.png").isEmpty());
}
