/*
 * Tests the footprint list screen, SpecialProductViewController with type "3". It reads viewed
 * cards and activities from the local DataBase footprint record and lays them out two to a row.
 * SetUp seeds a test server, points the HTTP client at it, stores five footprints, and pushes the
 * screen under a FuNavigationViewController in a shown window. The tests cover the layout,
 * navigation by footprint type, clearing through an action sheet, recovery after a store file is
 * let go, and the cut that card details apply to long titles when they record a footprint.
 */
#include "merchants/SpecialProductViewController.h"

#include "ui/FuNavigationViewController.h"
#include "cards/ActDetailViewController.h"
#include "cards/MemberCardDetailViewController.h"
#include "merchants/FootPrintCell.h"
#include "net/LQHttpClient.h"
#include "platform/view/ActionSheet.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Label.h"
#include "platform/core/Image.h"
#include "platform/sqlite/Database.h"
#include "platform/widgets/WebImage.h"
#include "store/DataBase.h"
#include "store/StoredValue.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/CostTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <QFileInfo>

#include <cstdio>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class Footprints : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = TestServer::withSeed();
        LQHttpClient::ShareLQHttpClient().setServerRoot(server->baseUrl());
        DataBase &store = DataBase::sharedDataBase();
        store.createTable("MyFootData");
        // Each row is (title, id, image path, type). Type "0" opens a card, "1" opens an activity,
        // and "2" opens nothing. Five footprints make three rows.
        const char *const rows[][4] = {{"泉城老菜馆优惠卡", "1", "upload/card/1.png", "0"},
                                       {"泉城老菜馆周末狂欢", "101", "upload/activity/101.png", "1"},
                                       {"芙蓉街小吃坊打折卡", "3", "upload/card/3.png", "0"},
                                       {"旧记录", "9", "", "2"},
                                       {"大明湖茶社优惠卡", "5", "upload/card/5.png", "0"}};
        for (const auto &r : rows)
            ASSERT_TRUE(store.insertMsg(DataItem(r[0], r[1], r[2], r[3]), DataBase::kFootRecord));
        host = FuNavigationViewController::initWithRootViewController(std::make_shared<plat::ViewController>());
        window = showInWindow(host);
        screen = std::make_shared<SpecialProductViewController>();
        screen->setType("3");
        host->pushViewController(screen, false);
        ASSERT_TRUE(finishAnimations());
    }
    std::shared_ptr<FootPrintCell> row(int r)
    {
        // Layout runs first so the cell for the requested row exists before it is fetched.
        screen->listView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<FootPrintCell>(
            screen->listView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(r, 0)));
    }
    // Returns null when the tap or the animations fail; otherwise returns whatever controller is
    // on top afterwards.
    plat::ViewControllerPtr tapAndTop(const std::shared_ptr<plat::View> &view)
    {
        if (!tap(view) || !finishAnimations())
            return nullptr;
        return host->topViewController();
    }
    void back()
    {
        ASSERT_TRUE(tapBackButton(host));
        ASSERT_TRUE(finishAnimations());
    }

    std::unique_ptr<TestServer> server;
    std::shared_ptr<FuNavigationViewController> host;
    std::shared_ptr<plat::Window> window;
    std::shared_ptr<SpecialProductViewController> screen;
};

TEST_F(Footprints, ListsTheStoredFootprintsTwoToARow)
{
    EXPECT_EQ(screen->title(), "历史足迹");
    // Five items at two per row give three rows, each 140 points high, with the two images side by
    // side.
    ASSERT_EQ(screen->listView()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(screen->listView()->rectForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0)).height(), 140);
    auto first = row(0), last = row(2);
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->lTitleLable()->text(), "泉城老菜馆优惠卡");
    EXPECT_EQ(first->rTitleLable()->text(), "泉城老菜馆周末狂欢");
    EXPECT_EQ(first->lImg()->frame(), QRectF(20, 10, 112.5, 77));
    EXPECT_EQ(first->rImg()->frame(), QRectF(187.5, 10, 112.5, 77));
    // An image URL is the server root followed by the stored relative path.
    EXPECT_EQ(plat::imageURL(*first->lImg()), server->baseUrl() + "upload/card/1.png");
    // Five footprints: the last row has a left item only, and its right half is empty.
    EXPECT_EQ(last->lTitleLable()->text(), "大明湖茶社优惠卡");
    EXPECT_FALSE(isShown(last->rImg()));
    EXPECT_FALSE(isShown(last->rTitleLable()));
    const auto before = host->topViewController();
    // Tapping the hidden right half of the last row pushes nothing.
    EXPECT_EQ(tapAndTop(last->rImg()), before);
    // The check passes when no request made to the server carries a non-empty act.
    EXPECT_TRUE(server->server().requests().empty() || [&] {
        for (const auto &r : server->server().requests())
            if (!r.act().isEmpty())
                return false;
        return true;
    }()) << "the footprint list asks the server nothing";
    ASSERT_TRUE(waitForPictures(window));
    // Once the pictures load, the tile no longer shows the placeholder image.
    EXPECT_NE(first->lImg()->image(), plat::Image::named("moren"));
    EXPECT_FALSE(renderToArtifact(window, "footprints.png").isEmpty());
}

TEST_F(Footprints, AFootprintOpensTheCardOrActivityDetailByItsType)
{
    // A card opens with its stored id and an empty title, and it hides the bottom bar.
    auto card = std::dynamic_pointer_cast<MemberCardDetailViewController>(tapAndTop(row(0)->lImg()));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->clientId(), "1");
    EXPECT_TRUE(card->clientTitle().isEmpty());
    EXPECT_TRUE(card->hidesBottomBarWhenPushed());
    back();
    auto act = std::dynamic_pointer_cast<ActDetailViewController>(tapAndTop(row(0)->rImg()));
    ASSERT_TRUE(act);
    EXPECT_EQ(act->actId(), "101");
    EXPECT_TRUE(act->hidesBottomBarWhenPushed());
    back();
    // Type "2" opens nothing.
    EXPECT_EQ(tapAndTop(row(1)->rImg()), screen);
}

TEST_F(Footprints, TheClearButtonAsksAndEmptiesTheListAndTheStore)
{
    auto item = screen->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(item && item->customView());
    ASSERT_TRUE(tap(item->customView()));
    ASSERT_TRUE(finishAnimations());
    auto sheet = plat::ActionSheet::currentActionSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), "清空最近浏览记录");
    EXPECT_EQ(sheet->tag(), 30000);
    // Cancelling leaves both the list and all five stored rows untouched. Confirming with 清空
    // empties the list, its data array and the store.
    ASSERT_TRUE(tapActionSheetButton("取消"));
    EXPECT_EQ(screen->listView()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(DataBase::sharedDataBase().selecetItem(nullptr, DataBase::kFootRecord).size(), 5);

    ASSERT_TRUE(tap(item->customView()));
    ASSERT_TRUE(finishAnimations());
    ASSERT_TRUE(tapActionSheetButton("清空"));
    EXPECT_EQ(screen->listView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(screen->dataArray().isEmpty());
    EXPECT_TRUE(DataBase::sharedDataBase().selecetItem(nullptr, DataBase::kFootRecord).isEmpty());
}

// A footprint file let go at its open (here one that ANALYZE left its statistics in) gives way to a
// new store in the same run: the next card opened is recorded and 历史足迹 shows it.
TEST_F(Footprints, AFileLetGoGivesWayToANewStoreAtOnce)
{
    DataBase &store = DataBase::sharedDataBase();
    {
        plat::Database file(store.createDBPath("MyFootData"));
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.executeUpdate("ANALYZE"));
    }
    store.createTableOnFirstUse("MyFootData");
    auto detail = std::make_shared<MemberCardDetailViewController>();
    detail->setClientId("42");
    detail->setClientTitle("新卡");
    detail->setImgUrl("upload/card/1.png");
    // Opening a card detail records its footprint. The two back taps pop the detail and the
    // original list, so a fresh list can be pushed.
    host->pushViewController(detail, false);
    ASSERT_TRUE(finishAnimations());
    back();
    back();

    screen = std::make_shared<SpecialProductViewController>();
    screen->setType("3");
    host->pushViewController(screen, false);
    ASSERT_TRUE(finishAnimations());
    ASSERT_EQ(screen->dataArray().size(), 1);
    ASSERT_TRUE(row(0));
    EXPECT_EQ(row(0)->lTitleLable()->text(), "新卡");
    // The let-go file is kept beside the path under the let-go suffix.
    EXPECT_TRUE(QFileInfo::exists(store.createDBPath("MyFootData") + QString(DataBase::kLetGoSuffix)));
}

// A title whose first character alone is longer than a name's bound (a letter under a hundred
// accents) keeps that letter and the accents that fit: its tile in 历史足迹 shows it with "…", never
// an empty name.
TEST_F(Footprints, ATitleOfOneLongCharacterShowsOnItsTile)
{
    const QString title = "e" + QString(100, QChar(0x0301));
    auto detail = std::make_shared<MemberCardDetailViewController>();
    detail->setClientId("42");
    detail->setClientTitle(title);
    detail->setImgUrl("upload/card/1.png");
    detail->setType("1");
    host->pushViewController(detail, false);
    ASSERT_TRUE(finishAnimations());
    back();
    back();
    screen = std::make_shared<SpecialProductViewController>();
    screen->setType("3");
    host->pushViewController(screen, false);
    ASSERT_TRUE(finishAnimations());
    // Five stored footprints plus the new card make six, so the new card is the right item of row
    // 2.
    ASSERT_EQ(screen->dataArray().size(), 6);
    ASSERT_TRUE(row(2));
    const auto tile = row(2)->rTitleLable();
    // The stored name is the first kMaxNameLength − 1 code units of the title followed by "…".
    EXPECT_TRUE(tile->text() == title.left(StoredValue::kMaxNameLength - 1) + QStringLiteral("…"));
    const QStringList lines = tile->visibleLines();
    ASSERT_EQ(lines.size(), 1);
    // The single visible line must begin with the letter and its first accent.
    EXPECT_TRUE(lines.front().startsWith(title.left(2))) << lines.front().toStdString();
    EXPECT_FALSE(renderToArtifact(window, "footprints-one-long-character.png").isEmpty());
}

// Card titles of millions of characters, as a list reply can carry them under the client's 16 MB
// bound: opening the card records its footprint with the title cut, so the file stays small, at a
// cost that does not grow with the title; the footprint list, opened again, shows the cut titles.
// The cost is against the same opening with a short title: at most kTimes its main thread's time
// plus kFloorMs, and 20 MB more memory.
TEST_F(Footprints, AHugeTitleFromAReplyIsKeptCut)
{
    constexpr double kTimes = 3, kFloorMs = 100;
    const struct {
        const char *what;
        QString title;
    } cases[] = {
        {"a short title", "短卡"}, // the cost of opening a card
        {"15 M characters of one letter", QString(15'000'000, 'x')},
        {"10.6 M characters of two scripts in turn", QStringLiteral("aб").repeated(5'300'000)},
    };
    const auto open = [&](const QString &id, const QString &title) {
        auto detail = std::make_shared<MemberCardDetailViewController>();
        detail->setClientId(id);
        detail->setClientTitle(title);
        detail->setImgUrl("upload/card/1.png");
        detail->setType("1");
        const Cost cost = costOf([&] {
            host->pushViewController(detail, false);
            EXPECT_TRUE(finishAnimations());
        });
        back();
        return cost;
    };
    // This first opening warms up shared loading, so the short-title case that follows measures
    // only the cost of an opening.
    open("40", "短卡"); // the first opening loads what every later one uses
    Cost shortTitle;
    int id = 41;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Cost cost = open(QString::number(id++), c.title);
        std::printf("[ figures  ] %-40s %s\n", c.what, cost.describe().c_str());
        // The short-title case sets the baseline, and every later case is compared against it.
        if (&c == &cases[0]) {
            shortTitle = cost;
            continue;
        }
        EXPECT_TRUE(costsAtMost(cost, shortTitle, Figure::Cpu, kTimes, kFloorMs));
        EXPECT_TRUE(costsAtMost(cost, shortTitle, Figure::Memory, 1, 20));
        // After each huge title is recorded, the store file stays under 64 KB.
        EXPECT_LT(QFileInfo(DataBase::sharedDataBase().createDBPath("MyFootData")).size(), 64 * 1024);
    }
    back();

    screen = std::make_shared<SpecialProductViewController>();
    screen->setType("3");
    host->pushViewController(screen, false);
    ASSERT_TRUE(finishAnimations());
    // Five seeded footprints plus ids 40 to 43 make nine items. Row 3 holds ids 41 and 42 (the "x"
    // title), and row 4 holds only 43.
    ASSERT_EQ(screen->dataArray().size(), 9);
    EXPECT_EQ(screen->dataArray().back().detail(), "43");
    // Scrolling to row 4 makes the cells for rows 3 and 4 exist before they are read.
    screen->listView()->scrollToRowAtIndexPath(plat::IndexPath::indexPathForRow(4, 0), plat::TableViewScrollPosition::Bottom,
                                               false);
    ASSERT_TRUE(row(3) && row(4));
    const QString x = row(3)->rTitleLable()->text(), ab = row(4)->lTitleLable()->text();
    ASSERT_EQ(x.size(), StoredValue::kMaxNameLength);
    EXPECT_TRUE(x == QString(StoredValue::kMaxNameLength - 1, 'x') + QStringLiteral("…"));
    ASSERT_EQ(ab.size(), StoredValue::kMaxNameLength);
    // kMaxNameLength / 2 repeats of "aб", minus one code unit, plus "…" give kMaxNameLength units
    // when the bound is even. For example, a bound of 20 gives 10 pairs, which is 20 units, cut to
    // 19 and then 20 with the "…".
    EXPECT_TRUE(ab == QStringLiteral("aб").repeated(StoredValue::kMaxNameLength / 2).chopped(1) + QStringLiteral("…"));
}

} // namespace
