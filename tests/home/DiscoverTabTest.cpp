/*
 * Tests the discover tab, QORFourViewController. The fixture starts a seeded TestServer, points
 * LQHttpClient at it and shows the tab at the root of a FuNavigationViewController in a window.
 * Each entry is a button found by its tag, 0 to 8, among the buttons in the main scroll view; a
 * test taps it and checks either the screen pushed on nav or, for a gated entry, the login screen
 * presented over it. A successful login closes the login screen and pushes the entry's screen,
 * while closing it pushes nothing; within one test the login stays in effect for the later taps.
 */
#include "home/QORFourViewController.h"

#include "ledger/HuTuZhangViewController.h"
#include "merchants/SpecialProductViewController.h"
#include "news/LegalAdviceViewController.h"
#include "account/QORLoginViewController.h"
#include "account/QORPersonInformationViewController.h"
#include "account/TheSetViewController.h"
#include "cards/JIfenShopViewController.h"
#include "cards/TodaySignViewController.h"
#include "ui/FuNavigationViewController.h"
#include "net/LQHttpClient.h"
#include "platform/view/Button.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "platform/view/TextField.h"
#include "platform/view/Window.h"
#include "store/UserInfo.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextTesting.h"
#include "tests/support/ViewTesting.h"
#include "ui/TheWebViewController.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testing_support;

namespace {

class DiscoverTab : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the controller is made, so its first requests already go to the test server.
        LQHttpClient::ShareLQHttpClient().setServerRoot(server->baseUrl());
        discover = std::make_shared<QORFourViewController>();
        nav = FuNavigationViewController::initWithRootViewController(discover);
        window = showInWindow(nav);
    }
    std::shared_ptr<plat::Button> button(int tag)
    {
        // Tag 0 is every view's default, so look among the buttons.
        for (const auto &b : findAll<plat::Button>(discover->mainScrollView()))
            if (b->tag() == tag)
                return b;
        // nullptr when no button has the tag, which makes tap fail in tapEntry.
        return nullptr;
    }
    // True only if a button with the tag was found and tapped and its animations finished.
    bool tapEntry(int tag) { return tap(button(tag)) && finishAnimations(); }
    std::shared_ptr<QORLoginViewController> loginScreen()
    {
        // The login screen is presented modally inside its own navigation controller; null when
        // nothing is presented.
        auto presented = std::dynamic_pointer_cast<plat::NavigationController>(nav->presentedViewController());
        return presented ? std::dynamic_pointer_cast<QORLoginViewController>(presented->topViewController()) : nullptr;
    }

    // The member initializer runs before SetUp, so the server exists when SetUp reads its base
    // URL.
    std::unique_ptr<TestServer> server = TestServer::withSeed();
    std::shared_ptr<QORFourViewController> discover;
    std::shared_ptr<FuNavigationViewController> nav;
    std::shared_ptr<plat::Window> window;
};

TEST_F(DiscoverTab, NineEntriesInThreeRows)
{
    EXPECT_EQ(discover->title(), "发现");
    // Columns 98.75 pt apart and rows 119 apart; tag i sits in column i % 3 and row i / 3, so tag
    // 5 is at 221.25,149.
    const double xs[] = {23.75, 122.5, 221.25};
    const double ys[] = {30, 149, 268};
    const QString captions[] = {"热门活动", "签到", "积分商城", "法律咨询", "糊涂账", "设置", "个人中心", "加入我们", "关注我们"};
    for (int i = 0; i < 9; ++i) {
        auto b = button(i);
        ASSERT_TRUE(b) << i;
        EXPECT_EQ(b->frame(), QRectF(xs[i % 3], ys[i / 3], 75, 75));
        auto caption = findLabel(discover->mainScrollView(), captions[i]);
        ASSERT_TRUE(caption);
        // Each caption starts 80 pt below its button's top, 5 pt under the 75-pt button.
        EXPECT_EQ(caption->frame(), QRectF(xs[i % 3], ys[i / 3] + 80, 75, 15));
    }
    EXPECT_EQ(discover->mainScrollView()->contentSize(), QSizeF(320, 387));
    EXPECT_FALSE(renderToArtifact(window, "discover-tab.png").isEmpty());
}

TEST_F(DiscoverTab, OpenEntriesPushWithoutLogin)
{
    // Tag 5 opens the settings screen without asking for a login.
    ASSERT_TRUE(tapEntry(5));
    auto settings = std::dynamic_pointer_cast<TheSetViewController>(nav->topViewController());
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->hidesBottomBarWhenPushed());
    nav->popToRootViewControllerAnimated(false);
    finishAnimations();

    // Tags 7 and 8 open the web page, whose type is the tag as a string.
    for (int tag : {7, 8}) {
        ASSERT_TRUE(tapEntry(tag));
        auto page = std::dynamic_pointer_cast<TheWebViewController>(nav->topViewController());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->type(), QString::number(tag));
        nav->popToRootViewControllerAnimated(false);
        finishAnimations();
    }
}

TEST_F(DiscoverTab, PersonalCentrePassesTheLoginGate)
{
    // Signed out: the login screen; closing it pushes nothing.
    ASSERT_TRUE(tapEntry(6));
    ASSERT_TRUE(loginScreen());
    ASSERT_TRUE(tapBackButton(loginScreen()->navigationController()));
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(nav->topViewController(), discover);

    // A successful login closes it and pushes the personal centre.
    ASSERT_TRUE(tapEntry(6));
    auto login = loginScreen();
    ASSERT_TRUE(login);
    // Row 0 of the login table holds the phone field, row 1 the password.
    auto fieldAt = [&](int row) {
        auto cell = std::dynamic_pointer_cast<LoginInputrCell>(
            login->loginTable()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0)));
        return cell->inputTextField();
    };
    typeText(fieldAt(0), "13800000000");
    typeText(fieldAt(1), "123456");
    ASSERT_TRUE(tap(findButton(login->view(), "登录")));
    // The login goes through the server, so the test waits for the personal centre to be pushed.
    ASSERT_TRUE(waitUntil([&] { return std::dynamic_pointer_cast<QORPersonInformationViewController>(nav->topViewController()) != nullptr; }));
    finishAnimations();
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_TRUE(nav->topViewController()->hidesBottomBarWhenPushed());

    // Signed in: at once.
    nav->popToRootViewControllerAnimated(false);
    finishAnimations();
    // The login above is still in effect, so the entry pushes directly.
    ASSERT_TRUE(tapEntry(6));
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_TRUE(std::dynamic_pointer_cast<QORPersonInformationViewController>(nav->topViewController()));
}

TEST_F(DiscoverTab, EveryEntryOpensItsScreenWithOrWithoutTheGate)
{
    // Signed out: the open entries push at once, the ledger after a login and not after a
    // cancelled one; once signed in it pushes at once.
    const auto isActivities = [](const plat::ViewControllerPtr &c) {
        auto list = std::dynamic_pointer_cast<SpecialProductViewController>(c);
        return list && list->type() == "1";
    };
    const auto isLegal = [](const plat::ViewControllerPtr &c) { return std::dynamic_pointer_cast<LegalAdviceViewController>(c) != nullptr; };
    const auto isLedger = [](const plat::ViewControllerPtr &c) { return std::dynamic_pointer_cast<HuTuZhangViewController>(c) != nullptr; };
    const auto isSignIn = [](const plat::ViewControllerPtr &c) { return std::dynamic_pointer_cast<TodaySignViewController>(c) != nullptr; };
    const auto isShop = [](const plat::ViewControllerPtr &c) { return std::dynamic_pointer_cast<JIfenShopViewController>(c) != nullptr; };
    enum class Gate { None, Cancel, Login, SignedIn };
    struct Case {
        int tag;
        Gate gate;
        std::function<bool(const plat::ViewControllerPtr &)> opened; // null: nothing pushed
        const char *title;
    };
    // The cases run in order and share the login state: the Login case signs in, and every later
    // case runs signed in.
    const Case cases[] = {
        {0, Gate::None, isActivities, nullptr},
        {3, Gate::None, isLegal, "法律咨询"},
        {4, Gate::Cancel, nullptr, nullptr},
        {4, Gate::Login, isLedger, "糊涂账"},
        {4, Gate::SignedIn, isLedger, "糊涂账"},
        {0, Gate::SignedIn, isActivities, nullptr},
        {1, Gate::SignedIn, isSignIn, "签到"},
        {2, Gate::None, isShop, "积分商城"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        ASSERT_TRUE(tapEntry(c.tag));
        // Only Cancel and Login expect the login screen; None and SignedIn expect the push at
        // once.
        if (c.gate == Gate::Cancel || c.gate == Gate::Login) {
            auto login = loginScreen();
            ASSERT_TRUE(login);
            if (c.gate == Gate::Cancel) {
                ASSERT_TRUE(tapBackButton(login->navigationController()));
            } else {
                auto fieldAt = [&](int row) {
                    return std::dynamic_pointer_cast<LoginInputrCell>(
                               login->loginTable()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0)))
                        ->inputTextField();
                };
                typeText(fieldAt(0), "13800000000");
                typeText(fieldAt(1), "123456");
                ASSERT_TRUE(tap(findButton(login->view(), "登录")));
                // The login screen is dismissed only once the server has answered.
                ASSERT_TRUE(waitUntil([&] { return !nav->presentedViewController(); }));
            }
            ASSERT_TRUE(finishAnimations());
        }
        EXPECT_FALSE(nav->presentedViewController());
        auto top = nav->topViewController();
        if (!c.opened) {
            EXPECT_EQ(top, discover);
        } else {
            EXPECT_TRUE(c.opened(top));
            EXPECT_TRUE(top->hidesBottomBarWhenPushed());
            if (c.title) {
                EXPECT_EQ(top->title(), c.title);
            }
        }
        // Back to the tab after each case, so the next tap finds its buttons.
        nav->popToRootViewControllerAnimated(false);
        finishAnimations();
    }
}

} // namespace
