/*
 * Tests the settings screen: its rows depend on the share flag in UserInfo; clearing the cache
 * empties the shared ImageLoader; sharing by SMS passes through ShareKit and a stubbed URL opener;
 * the information pages load from pabout; and the navigation button either presents login or asks
 * to log out. The Settings fixture pushes a fresh screen onto a new navigation stack backed by a
 * seeded TestServer. ShareKit and the URL opener are set through static and free functions, so
 * TearDown resets both. The Logout fixture launches the whole AppDelegate, signs in, and stacks a
 * personal screen and the settings screen on tab 3 to check that confirming logout replaces the
 * tab shell.
 */
#include "account/TheSetViewController.h"

#include "app/AppDelegate.h"
#include "platform/core/Image.h"
#include "platform/device/ShareKit.h"
#include "platform/device/ShareSheet.h"
#include "platform/device/URLOpener.h"
#include "platform/net/ImageLoader.h"
#include "platform/view/AlertView.h"
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/Switch.h"
#include "platform/view/TabBarController.h"
#include "store/UserInfo.h"
#include "tests/account/AccountTesting.h"
#include "tests/support/HudTesting.h"
#include "tests/support/TextTesting.h"
#include "ui/TheWebViewController.h"
#include "ui/UserCenterCell.h"

#include <QUrlQuery>

using namespace testing_support;

namespace {

// The slogan the share text must start with, whether or not a download address is set.
const QString kMessage = QStringLiteral("Qorvane：优惠打折，服务不打折。");

// Marks the shared UserInfo record as logged in with a user id and nickname, then saves it; the
// Logout fixture calls it after launch.
void signIn()
{
    UserInfo &user = UserInfo::SharedUserfo();
    user.setHasLogin("1");
    user.setUserId("1");
    user.setNikename("泉城小王");
    user.save();
}

class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = TestServer::withSeed();
        // Every request from the screens goes through this shared client, so it is pointed at the
        // test server.
        LQHttpClient::ShareLQHttpClient().setServerRoot(server->baseUrl());
        root = std::make_shared<plat::ViewController>();
        // The plain root sits under each pushed screen, so popping or going back lands there.
        nav = FuNavigationViewController::initWithRootViewController(root);
        window = showInWindow(nav);
    }
    void TearDown() override
    {
        plat::ShareKit::reset();
        plat::setDeviceURLOpener({});
    }
    std::shared_ptr<TheSetViewController> open()
    {
        auto screen = std::make_shared<TheSetViewController>();
        nav->pushViewController(screen, false);
        finishAnimations();
        return screen;
    }
    // The result is null when the row is not a UserCenterCell, which makes the callers'
    // ASSERT_TRUE fail cleanly.
    std::shared_ptr<UserCenterCell> cell(const std::shared_ptr<TheSetViewController> &screen, int section, int row)
    {
        return std::dynamic_pointer_cast<UserCenterCell>(
            screen->tableView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, section)));
    }
    bool select(const std::shared_ptr<TheSetViewController> &screen, int section, int row)
    {
        return tap(cell(screen, section, row));
    }
    // Registers the share platforms, SMS among them, and installs the sheet. The opener records
    // each URL and returns true, so an SMS share is captured and never sent.
    void installSharing()
    {
        plat::ShareKit::registerApp("4a1b2c3d4e5");
        plat::ShareKit::connectSinaWeibo("1234567890", "secret", "https://example.com/cb");
        plat::ShareKit::connectWeChatTimeline("wx0123456789abcdef", "secret");
        plat::ShareKit::connectWeChatSession("wx0123456789abcdef");
        plat::ShareKit::connectQQ("1100000000");
        plat::ShareKit::connectSMS();
        plat::installShareSheet();
        plat::setDeviceURLOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    // Shares by SMS from the sheet and returns the text sent.
    QString shareBySms()
    {
        const auto before = opened.size();
        if (!waitUntil([&] { return findFirst<plat::ShareSheet>(window) && !findFirst<plat::ShareSheet>(window)->isAnimating(); }))
            return QString();
        finishAnimations();
        if (!tap(findButton(window, "短信")) || !waitUntil([&] { return opened.size() > before; }))
            return QString();
        // The SMS text is the fully decoded body query item of the last opened URL.
        return QUrlQuery(opened.last().query()).queryItemValue("body", QUrl::FullyDecoded);
    }

    std::unique_ptr<TestServer> server;
    std::shared_ptr<plat::ViewController> root;
    std::shared_ptr<FuNavigationViewController> nav;
    std::shared_ptr<plat::Window> window;
    QList<QUrl> opened;
};

TEST_F(Settings, ShowsItsRowsWithSharingOnAndOff)
{
    struct Expected {
        const char *icon;
        const char *title;
        bool disclosure;
        bool rightLabel;
        bool switchShown;
    };
    const Expected clear{"tdelete", "清空缓存", false, true, false};
    const Expected share{"tshare", "分享给好友", true, false, false};
    const Expected push{"tmessage", "推送消息", false, false, true};
    const Expected pages[] = {{"tprofile", "关于Qorvane", true, false, false},
                              {"tissue", "常见问题", true, false, false},
                              {"tshishi", "用户协议", true, false, false},
                              {"tservice", "售后服务", true, false, false}};

    for (const bool sharing : {true, false}) {
        SCOPED_TRACE(sharing ? "sharing on" : "sharing off");
        signIn();
        // The flag is set before open(), so the screen reads it when it is built.
        UserInfo::SharedUserfo().setIsShare(sharing ? "1" : "0");
        auto screen = open();
        EXPECT_EQ(screen->title(), "设置");
        EXPECT_EQ(screen->navgitionItemButton()->currentTitle(), "退出");
        auto table = screen->tableView();
        ASSERT_EQ(table->numberOfSections(), 2);
        // With sharing on, section 0 holds clear, share and push. With sharing off the share row
        // is gone and push moves up to row 1.
        std::vector<Expected> section0 = {clear};
        if (sharing)
            section0.push_back(share);
        section0.push_back(push);
        ASSERT_EQ(table->numberOfRowsInSection(0), int(section0.size()));
        ASSERT_EQ(table->numberOfRowsInSection(1), 4);
        for (int s = 0; s < 2; ++s) {
            for (int r = 0; r < table->numberOfRowsInSection(s); ++r) {
                SCOPED_TRACE(QString("%1.%2").arg(s).arg(r).toStdString());
                const Expected &e = s == 0 ? section0[r] : pages[r];
                auto row = cell(screen, s, r);
                ASSERT_TRUE(row);
                EXPECT_EQ(row->frame().height(), 44);
                EXPECT_EQ(row->leftLabel()->text(), QString::fromUtf8(e.title));
                EXPECT_EQ(row->iconImg()->image(), plat::Image::named(QString::fromUtf8(e.icon)));
                EXPECT_EQ(row->accessoryType() == plat::TableViewCellAccessoryType::DisclosureIndicator, e.disclosure);
                EXPECT_EQ(!row->rightLabel()->isHidden(), e.rightLabel);
                EXPECT_EQ(!row->switchButton()->isHidden(), e.switchShown);
                if (e.switchShown) {
                    // The push switch is expected to be on wherever it is shown.
                    EXPECT_TRUE(row->switchButton()->isOn());
                }
            }
        }
        if (sharing) {
            EXPECT_FALSE(renderToArtifact(window, "settings.png").isEmpty());
        }
        // Popping between the two passes lets the next open() build a new screen that reads the
        // changed flag.
        nav->popToRootViewControllerAnimated(false);
        finishAnimations();
    }
}

TEST_F(Settings, ClearingTheCacheEmptiesTheImageCache)
{
    auto &loader = plat::ImageLoader::shared();
    bool loaded = false;
    // Loading a server image fills the cache, so the clear has something to remove.
    loader.load(server->baseUrl() + "upload/partner/1.png", [&](const plat::ImagePtr &image) { loaded = image != nullptr; });
    ASSERT_TRUE(waitUntil([&] { return loaded; }));
    ASSERT_GT(loader.cachedCount(), 0);

    auto screen = open();
    ASSERT_TRUE(select(screen, 0, 0));
    ASSERT_TRUE(waitToast(screen->view(), "清空成功"));
    EXPECT_EQ(loader.cachedCount(), 0);
    EXPECT_EQ(loader.memoryCost(), 0);
    // The tapped row does not stay selected after the clear.
    EXPECT_FALSE(cell(screen, 0, 0)->isSelected());
    // Nothing else goes: the user record stays.
    EXPECT_EQ(UserInfo::SharedUserfo().hasLogin(), "0");
}

TEST_F(Settings, SharesTheSloganWithTheDownloadAddress)
{
    installSharing();
    UserInfo::SharedUserfo().setIsShare("1");
    auto screen = open();

    // The address is set after the screen opens, so the share must read it at tap time.
    UserInfo::SharedUserfo().setIOSDownUrl("https://qorvane.example/app");
    ASSERT_TRUE(select(screen, 0, 1));
    // The expected text is the slogan, then the address between two # signs.
    EXPECT_EQ(shareBySms(), kMessage + "#https://qorvane.example/app#");
    ASSERT_TRUE(waitUntil([&] { return currentAlert() != nullptr; }));
    EXPECT_EQ(currentAlert()->message(), "恭喜,信息分享成功");
    ASSERT_TRUE(tapAlertButton("我知道了"));

    // No address known yet: the slogan alone, never "(null)".
    UserInfo::SharedUserfo().setIOSDownUrl(QString());
    // The sheet must be gone before the row is selected again, or shareBySms could find the old
    // sheet.
    ASSERT_TRUE(waitUntil([&] { return !findFirst<plat::ShareSheet>(window); }));
    ASSERT_TRUE(select(screen, 0, 1));
    const QString text = shareBySms();
    EXPECT_EQ(text, kMessage);
    EXPECT_FALSE(text.contains("(null)"));
    ASSERT_TRUE(waitUntil([&] { return currentAlert() != nullptr; }));
    ASSERT_TRUE(tapAlertButton("我知道了"));
}

TEST_F(Settings, WithSharingOffTheSecondRowSharesNothing)
{
    installSharing();
    UserInfo::SharedUserfo().setIsShare("0");
    auto screen = open();
    // With sharing off, row 1 is the push row, so tapping it opens no sheet, shows no alert and
    // does not navigate.
    ASSERT_TRUE(select(screen, 0, 1));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_FALSE(findFirst<plat::ShareSheet>(window));
    EXPECT_FALSE(currentAlert());
    EXPECT_EQ(nav->topViewController(), screen);
}

TEST_F(Settings, OpensTheInformationPages)
{
    auto screen = open();
    // Each page's type is its row index, but the state sent to pabout follows this table, not the
    // row order.
    const std::pair<const char *, const char *> pages[] = {{"关于Qorvane", "0"}, {"常见问题", "2"}, {"用户协议", "1"}, {"售后服务", "3"}};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        (*server)->clearRequests();
        ASSERT_TRUE(select(screen, 1, row));
        ASSERT_TRUE(waitUntil([&] { return std::dynamic_pointer_cast<TheWebViewController>(nav->topViewController()) != nullptr; }));
        ASSERT_TRUE(finishAnimations());
        auto page = std::dynamic_pointer_cast<TheWebViewController>(nav->topViewController());
        EXPECT_EQ(page->type(), QString::number(row));
        EXPECT_EQ(page->title(), QString::fromUtf8(pages[row].first));
        ASSERT_TRUE(waitUntil([&] { return !page->webView()->plainText().isEmpty() && !page->webView()->isLoading(); }));
        const auto requests = (*server)->requestsFor("pabout");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(sentTarget(requests[0]), QByteArray("/mobile.do?act=pabout&state=") + pages[row].second);
        // The seeded page text contains the page title, which ties the content to the right
        // request.
        EXPECT_TRUE(page->webView()->plainText().contains(QString::fromUtf8(pages[row].first)));
        if (row == 0) {
            EXPECT_FALSE(renderToArtifact(window, "settings-about.png").isEmpty());
        }
        ASSERT_TRUE(tapBackButton(nav));
        ASSERT_TRUE(finishAnimations());
        ASSERT_EQ(nav->topViewController(), screen);
    }
}

TEST_F(Settings, SignedOutTheButtonOpensTheLoginScreen)
{
    auto screen = open();
    ASSERT_EQ(screen->navgitionItemButton()->currentTitle(), "登录");

    // Leaving the login screen by its back button changes nothing.
    ASSERT_TRUE(tap(screen->navgitionItemButton()));
    ASSERT_TRUE(finishAnimations());
    // Login appears as a navigation controller presented over the settings stack.
    auto modal = std::dynamic_pointer_cast<plat::NavigationController>(nav->presentedViewController());
    ASSERT_TRUE(modal);
    ASSERT_TRUE(tapBackButton(modal));
    ASSERT_TRUE(finishAnimations());
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_EQ(screen->navgitionItemButton()->currentTitle(), "登录");

    ASSERT_TRUE(tap(screen->navgitionItemButton()));
    ASSERT_TRUE(finishAnimations());
    modal = std::dynamic_pointer_cast<plat::NavigationController>(nav->presentedViewController());
    ASSERT_TRUE(modal);
    auto login = std::dynamic_pointer_cast<QORLoginViewController>(modal->topViewController());
    ASSERT_TRUE(login);
    // Reads the text field of the login table row; rows 0 and 1 are the phone and password.
    const auto field = [&](int row) {
        return std::dynamic_pointer_cast<LoginInputrCell>(
                   login->loginTable()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0)))
            ->inputTextField();
    };
    typeText(field(0), "13800000000");
    typeText(field(1), "123456");
    ASSERT_TRUE(tap(findButton(login->view(), "登录")));
    // The button reads 退出 again only after the login succeeds, and the modal is then dismissed.
    ASSERT_TRUE(waitUntil([&] { return screen->navgitionItemButton()->currentTitle() == "退出"; }));
    ASSERT_TRUE(finishAnimations());
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_EQ(UserInfo::SharedUserfo().hasLogin(), "1");
}

// Logout inside the running app: the discover tab holds a personal screen with the settings above.
class Logout : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = TestServer::withSeed();
        LQHttpClient::ShareLQHttpClient().setServerRoot(server->baseUrl());
        app = std::make_shared<AppDelegate>();
        plat::setApplicationDelegate(app);
        // Launching builds the main tab shell, so signIn runs afterwards on a running app.
        ASSERT_TRUE(app->didFinishLaunchingWithOptions({}));
        ASSERT_TRUE(finishAnimations());
        signIn();
        tabs = app->mainVC();
        tabs->setSelectedIndex(3);
        // Tab 3 is expected to hold a navigation controller; after the two pushes its stack holds
        // three screens.
        discover = std::dynamic_pointer_cast<plat::NavigationController>(tabs->viewControllers()[3]);
        personal = std::make_shared<FuUIViewViewController>();
        discover->pushViewController(personal, false);
        settings = std::make_shared<TheSetViewController>();
        discover->pushViewController(settings, false);
        ASSERT_TRUE(finishAnimations());
    }
    // The application delegate is global, so it is cleared after each test.
    void TearDown() override { plat::setApplicationDelegate(nullptr); }

    std::unique_ptr<TestServer> server;
    std::shared_ptr<AppDelegate> app;
    std::shared_ptr<plat::TabBarController> tabs;
    std::shared_ptr<plat::NavigationController> discover;
    std::shared_ptr<plat::ViewController> personal;
    std::shared_ptr<TheSetViewController> settings;
};

TEST_F(Logout, CancellingChangesNothing)
{
    ASSERT_TRUE(tap(settings->navgitionItemButton()));
    auto alert = currentAlert();
    ASSERT_TRUE(alert);
    // The logout alert is expected to carry tag 5 and this title and message.
    EXPECT_EQ(alert->tag(), 5);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "确定要退出？");
    ASSERT_TRUE(tapAlertButton("取消"));
    EXPECT_EQ(UserInfo::SharedUserfo().hasLogin(), "1");
    EXPECT_EQ(settings->navgitionItemButton()->currentTitle(), "退出");
    EXPECT_EQ(tabs->selectedIndex(), 3);
    // The stack still holds its root plus the personal and settings screens.
    EXPECT_EQ(discover->viewControllers().size(), 3u);
}

TEST_F(Logout, ConfirmingSignsOutAndBuildsANewShellAtHome)
{
    // Weak references watch the old shell and its screens once the fixture's strong pointers are
    // dropped.
    std::weak_ptr<plat::ViewController> weakSettings = settings, weakPersonal = personal, weakTabs = tabs;
    ASSERT_TRUE(tap(settings->navgitionItemButton()));
    ASSERT_TRUE(tapAlertButton("退出"));
    ASSERT_TRUE(finishAnimations());

    // The record keeps nothing of the account.
    UserInfo &user = UserInfo::SharedUserfo();
    EXPECT_EQ(user.hasLogin(), "0");
    EXPECT_EQ(user.userId(), "");
    // After logout the nickname is back to its placeholder text.
    EXPECT_EQ(user.nikename(), "昵称");
    // A new shell at the home tab; the old one and every screen on it are gone.
    ASSERT_TRUE(app->mainVC());
    EXPECT_NE(app->mainVC(), tabs);
    EXPECT_EQ(app->mainVC()->selectedIndex(), 0);
    EXPECT_EQ(app->window()->rootViewController(), app->mainVC());
    // Dropping the fixture's own references first means that expiry shows that nothing else still
    // holds the old screens.
    tabs.reset();
    discover.reset();
    settings.reset();
    personal.reset();
    EXPECT_TRUE(weakTabs.expired());
    EXPECT_TRUE(weakSettings.expired());
    EXPECT_TRUE(weakPersonal.expired());
}

} // namespace
