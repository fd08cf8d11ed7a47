#include "app/AppDelegate.h"

#include "account/QORLoginViewController.h"
#include "app/FuNavigationViewController.h"
#include "cards/QORThirdViewController.h"
#include "home/QORFirstViewController.h"
#include "home/QORFourViewController.h"
#include "home/QORSecondViewController.h"
#include "net/LQHttpClient.h"
#include "platform/core/AppFolders.h"
#include "platform/core/NotificationCenter.h"
#include "platform/view/Button.h"
#include "platform/view/NavigationController.h"
#include "platform/view/TabBarController.h"
#include "platform/view/Window.h"
#include "store/UserInfo.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextTesting.h"
#include "tests/support/ViewTesting.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class AppShell : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = TestServer::withSeed();
        LQHttpClient::ShareLQHttpClient().setServerRoot(server->baseUrl());
        app = std::make_shared<AppDelegate>();
        plat::setApplicationDelegate(app);
        observersBefore = plat::NotificationCenter::defaultCenter().observerCount();
        ASSERT_TRUE(app->didFinishLaunchingWithOptions({}));
        ASSERT_TRUE(finishAnimations());
    }
    void TearDown() override { plat::setApplicationDelegate(nullptr); }

    std::shared_ptr<plat::TabBarController> tabs() const { return app->mainVC(); }
    // The login screen presented over the selected tab, or null.
    std::shared_ptr<QORLoginViewController> presentedLogin() const
    {
        auto nav = std::dynamic_pointer_cast<FuNavigationViewController>(tabs()->selectedViewController()->presentedViewController());
        return nav ? std::dynamic_pointer_cast<QORLoginViewController>(nav->topViewController()) : nullptr;
    }
    std::shared_ptr<plat::TextField> field(const std::shared_ptr<QORLoginViewController> &login, int row) const
    {
        auto cell = std::dynamic_pointer_cast<LoginInputrCell>(
            login->loginTable()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0)));
        return cell ? cell->inputTextField() : nullptr;
    }

    std::unique_ptr<TestServer> server;
    std::shared_ptr<AppDelegate> app;
    std::size_t observersBefore = 0;
};

TEST_F(AppShell, LaunchBuildsTheFourTabsAndRegistersItsObservers)
{
    ASSERT_TRUE(tabs());
    EXPECT_EQ(app->window()->rootViewController(), tabs());
    EXPECT_TRUE(app->window()->isKeyWindow());
    ASSERT_EQ(tabs()->viewControllers().size(), 4u);
    const char *titles[] = {"首页", "附近", "卡包", "发现"};
    const char *images[] = {"ic_home", "ic_nearby", "ic_user", "ic_search"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto nav = std::dynamic_pointer_cast<FuNavigationViewController>(tabs()->viewControllers()[i]);
        ASSERT_TRUE(nav);
        EXPECT_EQ(nav->tabBarItem().title(), QString::fromUtf8(titles[i]));
        EXPECT_EQ(nav->tabBarItem().image(), plat::Image::named(images[i]));
        EXPECT_FALSE(nav->tabBarItem().selectedImage());
        ASSERT_EQ(nav->viewControllers().size(), 1u);
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<QORFirstViewController>(
        std::static_pointer_cast<plat::NavigationController>(tabs()->viewControllers()[0])->topViewController()));
    EXPECT_TRUE(std::dynamic_pointer_cast<QORSecondViewController>(
        std::static_pointer_cast<plat::NavigationController>(tabs()->viewControllers()[1])->topViewController()));
    EXPECT_TRUE(std::dynamic_pointer_cast<QORThirdViewController>(
        std::static_pointer_cast<plat::NavigationController>(tabs()->viewControllers()[2])->topViewController()));
    EXPECT_TRUE(std::dynamic_pointer_cast<QORFourViewController>(
        std::static_pointer_cast<plat::NavigationController>(tabs()->viewControllers()[3])->topViewController()));
    EXPECT_EQ(tabs()->selectedIndex(), 0);
    EXPECT_EQ(tabs()->tabBar()->tintColor(), QColor(52, 173, 142));

    // The footprint database exists.
    EXPECT_TRUE(QFileInfo::exists(plat::AppFolders::documentPath("MyFootData")) ||
                QFileInfo::exists(plat::AppFolders::documentPath("MyFootData.sqlite")) ||
                QFileInfo::exists(plat::AppFolders::documentPath("MyFootData.db")));

    // Nine observers of the delegate.
    auto &center = plat::NotificationCenter::defaultCenter();
    const std::size_t withDelegate = center.observerCount();
    center.removeObserver(app.get());
    EXPECT_EQ(withDelegate - center.observerCount(), 9u);

    EXPECT_FALSE(renderToArtifact(app->window(), "app-shell.png").isEmpty());
}

TEST_F(AppShell, TabSwitchNotificationsSelectHomeAndNearby)
{
    auto &center = plat::NotificationCenter::defaultCenter();
    std::static_pointer_cast<QORFirstViewController>(
        std::static_pointer_cast<plat::NavigationController>(tabs()->viewControllers()[0])->topViewController())
        ->jumpToTheMoreList();
    EXPECT_EQ(tabs()->selectedIndex(), 1);
    center.postNotificationName("ChangeTheSelectViewControllerIsFirst");
    EXPECT_EQ(tabs()->selectedIndex(), 0);
    center.postNotificationName("ChangeToTheSecondModel");
    EXPECT_EQ(tabs()->selectedIndex(), 1);
}

TEST_F(AppShell, OtherTabsNeverGateAndSignedInSelectsTheCardBagAtOnce)
{
    UserInfo::SharedUserfo().setHasLogin("0");
    for (int i : {1, 3, 0}) {
        ASSERT_TRUE(tapTab(tabs(), i));
        finishAnimations();
        EXPECT_EQ(tabs()->selectedIndex(), i);
        EXPECT_FALSE(tabs()->selectedViewController()->presentedViewController());
    }
    UserInfo::SharedUserfo().setHasLogin("1");
    ASSERT_TRUE(tapTab(tabs(), 2));
    finishAnimations();
    EXPECT_EQ(tabs()->selectedIndex(), 2);
    EXPECT_FALSE(presentedLogin());
}

TEST_F(AppShell, SignedOutCardBagTapShowsTheLoginAndSuccessSelectsTheCardBag)
{
    ASSERT_EQ(UserInfo::SharedUserfo().hasLogin(), "0");
    ASSERT_TRUE(tapTab(tabs(), 1));
    ASSERT_TRUE(tapTab(tabs(), 2));
    finishAnimations();
    EXPECT_EQ(tabs()->selectedIndex(), 1);
    auto login = presentedLogin();
    ASSERT_TRUE(login);
    EXPECT_FALSE(renderToArtifact(app->window(), "login-over-shell.png").isEmpty());

    typeText(field(login, 0), "13800000000");
    typeText(field(login, 1), "123456");
    ASSERT_TRUE(tap(findButton(login->view(), "登录")));
    ASSERT_TRUE(waitUntil([&] { return tabs()->selectedIndex() == 2; }));
    finishAnimations();
    EXPECT_FALSE(tabs()->viewControllers()[1]->presentedViewController());

    UserInfo &user = UserInfo::SharedUserfo();
    EXPECT_EQ(user.hasLogin(), "1");
    EXPECT_EQ(user.nowPhone(), "13800000000");
    EXPECT_EQ(user.nikename(), "泉城小王");
    EXPECT_EQ(user.sex(), "M");
    EXPECT_EQ(user.birthday(), "1990-01-02");
    EXPECT_EQ(user.myselfScore(), "120");
    EXPECT_EQ(user.isShare(), "1");
    EXPECT_FALSE(user.userId().isEmpty());
    const auto logins = server->server().requestsFor("plogin");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].value("username"), "13800000000");
}

TEST_F(AppShell, BackingOutOfTheGateLeavesTheTab)
{
    ASSERT_TRUE(tapTab(tabs(), 3));
    ASSERT_TRUE(tapTab(tabs(), 2));
    finishAnimations();
    auto login = presentedLogin();
    ASSERT_TRUE(login);
    ASSERT_TRUE(tapBackButton(login->navigationController()));
    finishAnimations();
    EXPECT_FALSE(tabs()->selectedViewController()->presentedViewController());
    EXPECT_EQ(tabs()->selectedIndex(), 3);
    EXPECT_EQ(UserInfo::SharedUserfo().hasLogin(), "0");
}

TEST(AppTermination, SignsOutOnlyWhoIsNotRemembered)
{
    struct Case {
        const char *autoLogin; // null: never chosen (reads "1")
        const char *hasLogin;
        const char *after;
    };
    const Case cases[] = {
        {"0", "1", "0"}, {"0", "0", "0"}, {"1", "1", "1"},
        {"1", "0", "0"},     // logged out with remember-me on: stays signed out
        {nullptr, "0", "0"}, // never logged in: not marked signed in
    };
    AppDelegate app;
    UserInfo &user = UserInfo::SharedUserfo();
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.autoLogin ? c.autoLogin : "none", c.hasLogin).toStdString());
        user.setAutoLogin(c.autoLogin ? QString(c.autoLogin) : QString());
        user.setHasLogin(c.hasLogin);
        app.willTerminate();
        EXPECT_EQ(user.hasLogin(), c.after);
    }
}

} // namespace
