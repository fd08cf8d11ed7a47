/*
 * Checks the personal-centre screen: the header's growth value and progress bar, the eight menu
 * rows and the screens they push, the upgrade link and the logout path. SetUp points the shared
 * HTTP client at a seeded TestServer that each fixture owns. open() builds a fresh navigation
 * stack with a blank root and pushes the centre on it. select() scrolls a row into view before
 * asking for its cell, taps it, and returns the pushed screen or null when nothing new came on
 * top, so tests can cast the result and pop back with back().
 */
#include "account/ChangeInfoViewController.h"
#include "account/MyAccountListViewController.h"
#include "account/MyCommentListViewController.h"
#include "account/MyFavListViewController.h"
#include "account/QORPersonInformationViewController.h"
#include "account/TheSetViewController.h"
#include "ui/UserCenterCell.h"
#include "ui/FuNavigationViewController.h"
#include "merchants/SpecialProductViewController.h"
#include "net/LQHttpClient.h"
#include "platform/core/Image.h"
#include "platform/core/NotificationCenter.h"
#include "platform/view/Button.h"
#include "platform/view/Label.h"
#include "platform/view/ProgressView.h"
#include "platform/view/Switch.h"
#include "platform/view/Window.h"
#include "store/UserInfo.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"
#include "ui/TheWebViewController.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class PersonalCentre : public ::testing::Test {
protected:
    // The server member is built before SetUp runs, so every test's requests go to its own seeded
    // server.
    void SetUp() override { LQHttpClient::ShareLQHttpClient().setServerRoot(server->baseUrl()); }
    void open()
    {
        centre = std::make_shared<QORPersonInformationViewController>();
        // A blank root sits beneath the centre, so back() pops each opened screen down to the
        // centre and never empties the stack.
        nav = FuNavigationViewController::initWithRootViewController(std::make_shared<plat::ViewController>());
        window = showInWindow(nav);
        nav->pushViewController(centre, false);
        ASSERT_TRUE(finishAnimations());
    }
    // Selects a menu row as a tap would and returns the screen pushed.
    plat::ViewControllerPtr select(int section, int row)
    {
        const auto path = plat::IndexPath::indexPathForRow(row, section);
        // Cells exist only for visible rows, so the row is scrolled into view first; a missing
        // cell, a failed tap or unfinished animations all give null.
        centre->tableView()->scrollToRowAtIndexPath(path, plat::TableViewScrollPosition::None, false);
        auto cell = centre->tableView()->cellForRowAtIndexPath(path);
        if (!cell || !tap(cell) || !finishAnimations())
            return nullptr;
        auto top = nav->topViewController();
        // Null when the tap pushed nothing, so a caller's cast fails instead of matching the
        // centre itself.
        return top == centre ? nullptr : top;
    }
    void back()
    {
        nav->popViewControllerAnimated(false);
        finishAnimations();
    }

    std::unique_ptr<TestServer> server = TestServer::withSeed();
    std::shared_ptr<QORPersonInformationViewController> centre;
    std::shared_ptr<FuNavigationViewController> nav;
    std::shared_ptr<plat::Window> window;
};

TEST_F(PersonalCentre, HeaderShowsTheGrowthValueOnTheBar)
{
    struct Case {
        const char *stored; // null: never set
        const char *shown;
        double progress;
    };
    // Progress is the growth value over 1000, capped at 1: 50 gives 0.05, 325 gives 0.325 and 1500
    // gives 1.0, while text that is no number shows as typed with an empty bar. The unset case
    // comes first because later cases leave their value in the shared record.
    const Case cases[] = {{nullptr, "50", 0.05}, {"1500", "1500", 1.0}, {"abc", "abc", 0.0}, {"325", "325", 0.325}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        if (c.stored)
            UserInfo::SharedUserfo().setUserLevel(c.stored);
        auto head = PersonInfoHeadView::initWithFrame(QRectF(0, 64, 320, 109));
        EXPECT_TRUE(findLabel(head, QStringLiteral("会员等级:V1   成长值:%1").arg(c.shown)));
        EXPECT_DOUBLE_EQ(head->progressBar()->progress(), c.progress);
        EXPECT_EQ(head->progressBar()->frame(), QRectF(45, 52, 230, 5));
    }
}

TEST_F(PersonalCentre, MenuRowsOpenTheirScreens)
{
    open();
    EXPECT_EQ(centre->title(), "个人信息");
    // The table starts at 183 (64 + 109 + 10, below the header) and runs to the 568-point bottom,
    // 385 points high.
    EXPECT_EQ(centre->tableView()->frame(), QRectF(0, 183, 320, 568 - 64 - 10 - 109));
    EXPECT_FALSE(centre->navigationItem().rightBarButtonItem());

    const QString titles[2][4] = {{"个人信息", "我的收藏", "历史足迹", "我的评价"}, {"各种订单", "消费记录", "退款流水", "设置"}};
    for (int section = 0; section < 2; ++section)
        for (int row = 0; row < 4; ++row) {
            auto cell = std::dynamic_pointer_cast<UserCenterCell>(
                centre->tableView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, section)));
            if (!cell) { // scrolled out of the short table
                centre->tableView()->scrollToRowAtIndexPath(plat::IndexPath::indexPathForRow(row, section),
                                                            plat::TableViewScrollPosition::None, false);
                cell = std::dynamic_pointer_cast<UserCenterCell>(
                    centre->tableView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, section)));
            }
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->leftLabel()->text(), titles[section][row]);
            EXPECT_EQ(cell->accessoryType(), plat::TableViewCellAccessoryType::DisclosureIndicator);
            // Menu rows use only the title, icon and arrow; the right label and the switch stay
            // hidden.
            EXPECT_TRUE(cell->rightLabel()->isHidden());
            EXPECT_TRUE(cell->switchButton()->isHidden());
            EXPECT_TRUE(cell->iconImg()->image());
        }
    EXPECT_FALSE(renderToArtifact(window, "personal-centre.png").isEmpty());

    EXPECT_TRUE(std::dynamic_pointer_cast<ChangeInfoViewController>(select(0, 0)));
    back();
    EXPECT_TRUE(std::dynamic_pointer_cast<MyFavListViewController>(select(0, 1)));
    back();
    auto footprints = std::dynamic_pointer_cast<SpecialProductViewController>(select(0, 2));
    ASSERT_TRUE(footprints);
    // The footprints row reuses the special-product list with type 3.
    EXPECT_EQ(footprints->type(), "3");
    back();
    EXPECT_TRUE(std::dynamic_pointer_cast<MyCommentListViewController>(select(0, 3)));
    back();
    // The first three rows of the second section open the account list with state 0, 1 and 2 in
    // row order.
    for (int row = 0; row < 3; ++row) {
        auto orders = std::dynamic_pointer_cast<MyAccountListViewController>(select(1, row));
        ASSERT_TRUE(orders);
        EXPECT_EQ(orders->state(), QString::number(row));
        back();
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<TheSetViewController>(select(1, 3)));
}

TEST_F(PersonalCentre, OnlyTheLinkOpensTheUpgradePage)
{
    open();
    // A tap on the progress bar pushes nothing; only the how-to-upgrade label opens the web page,
    // of type 4.
    ASSERT_TRUE(tap(centre->headView()->progressBar()));
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(nav->topViewController(), centre);

    ASSERT_TRUE(tap(findLabel(centre->headView(), "如何升级?")));
    ASSERT_TRUE(finishAnimations());
    auto page = std::dynamic_pointer_cast<TheWebViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->type(), "4");
}

TEST_F(PersonalCentre, UnusedLogoutButtonSignsOutOnConfirmation)
{
    UserInfo &user = UserInfo::SharedUserfo();
    user.setHasLogin("1");
    user.setUserId("7");
    user.setNikename("小王");
    open();
    int posted = 0;
    auto observer = std::make_shared<int>();
    plat::NotificationCenter::defaultCenter().addObserver(observer, "changRootView",
                                                          [&](const plat::Notification &) { ++posted; });
    // The bar button is added by hand here; while logged in it reads as logout.
    centre->addTheRightBtn();
    EXPECT_EQ(centre->navgitionItemButton()->currentTitle(), "退出");

    // The first logOut is cancelled and leaves the login flag at 1.
    centre->logOut();
    ASSERT_TRUE(tapAlertButton("取消"));
    EXPECT_EQ(user.hasLogin(), "1");

    centre->logOut();
    ASSERT_TRUE(currentAlert());
    EXPECT_EQ(currentAlert()->message(), "您确定要退出吗？");
    ASSERT_TRUE(tapAlertButton("确定"));
    EXPECT_EQ(user.hasLogin(), "0");
    // The account is dropped from the record: the name reads as the default.
    EXPECT_EQ(user.nikename(), "昵称");
    EXPECT_EQ(user.userheadIcon(), "");
    EXPECT_EQ(user.userId(), "");
    // Confirming posts changRootView exactly once and retitles the bar button to login.
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(centre->navgitionItemButton()->currentTitle(), "登录");

    centre->logOut(); // signed out: nothing
    EXPECT_FALSE(currentAlert());
}

} // namespace
