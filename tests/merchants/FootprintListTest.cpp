#include "merchants/SpecialProductViewController.h"

#include "ui/FuNavigationViewController.h"
#include "cards/ActDetailViewController.h"
#include "cards/MemberCardDetailViewController.h"
#include "merchants/FootPrintCell.h"
#include "net/LQHttpClient.h"
#include "platform/view/ActionSheet.h"
#include "platform/view/BarButtonItem.h"
#include "platform/core/Image.h"
#include "platform/widgets/WebImage.h"
#include "store/DataBase.h"
#include "store/StoredValue.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <QFileInfo>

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
        screen->listView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<FootPrintCell>(
            screen->listView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(r, 0)));
    }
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
    ASSERT_EQ(screen->listView()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(screen->listView()->rectForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0)).height(), 140);
    auto first = row(0), last = row(2);
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->lTitleLable()->text(), "泉城老菜馆优惠卡");
    EXPECT_EQ(first->rTitleLable()->text(), "泉城老菜馆周末狂欢");
    EXPECT_EQ(first->lImg()->frame(), QRectF(20, 10, 112.5, 77));
    EXPECT_EQ(first->rImg()->frame(), QRectF(187.5, 10, 112.5, 77));
    EXPECT_EQ(plat::imageURL(*first->lImg()), server->baseUrl() + "upload/card/1.png");
    // Five footprints: the last row has a left item only, and its right half is empty.
    EXPECT_EQ(last->lTitleLable()->text(), "大明湖茶社优惠卡");
    EXPECT_FALSE(isShown(last->rImg()));
    EXPECT_FALSE(isShown(last->rTitleLable()));
    const auto before = host->topViewController();
    EXPECT_EQ(tapAndTop(last->rImg()), before);
    EXPECT_TRUE(server->server().requests().empty() || [&] {
        for (const auto &r : server->server().requests())
            if (!r.act().isEmpty())
                return false;
        return true;
    }()) << "the footprint list asks the server nothing";
    ASSERT_TRUE(waitForPictures(window));
    EXPECT_NE(first->lImg()->image(), plat::Image::named("moren"));
    EXPECT_FALSE(renderToArtifact(window, "footprints.png").isEmpty());
}

TEST_F(Footprints, AFootprintOpensTheCardOrActivityDetailByItsType)
{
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

// A card title of 15 M characters, as a list reply can carry one under the client's 16 MB bound:
// opening the card records its footprint with the title cut, so the file stays small, and the
// footprint list, opened again, shows the cut title.
TEST_F(Footprints, AHugeTitleFromAReplyIsKeptCut)
{
    auto detail = std::make_shared<MemberCardDetailViewController>();
    detail->setClientId("42");
    detail->setClientTitle(QString(15'000'000, 'x'));
    detail->setImgUrl("upload/card/1.png");
    detail->setType("1");
    host->pushViewController(detail, false);
    ASSERT_TRUE(finishAnimations());
    EXPECT_LT(QFileInfo(DataBase::sharedDataBase().createDBPath("MyFootData")).size(), 64 * 1024);
    back();
    back();

    screen = std::make_shared<SpecialProductViewController>();
    screen->setType("3");
    host->pushViewController(screen, false);
    ASSERT_TRUE(finishAnimations());
    ASSERT_EQ(screen->dataArray().size(), 6);
    EXPECT_EQ(screen->dataArray().back().detail(), "42");
    ASSERT_TRUE(row(2));
    ASSERT_EQ(row(2)->rTitleLable()->text().size(), StoredValue::kMaxNameLength);
    EXPECT_TRUE(row(2)->rTitleLable()->text() == QString(StoredValue::kMaxNameLength, 'x'));
}

} // namespace
