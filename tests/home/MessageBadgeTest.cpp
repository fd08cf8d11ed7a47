/*
 * Tests for the home screen's message button. An unread count can reach it through a "TheCount"
 * notification or through readTheMessage, and it sets the button image and the badge. Reading a
 * message from the list lowers the badge. A signed-out tap only goes through the login modal. The
 * HomeMessages fixture points the shared HTTP client at a seeded TestServer, builds the home
 * controller as the root of a navigation controller shown in a window, and shortens the ListPager
 * indicator time. expectBadge is the common check that every test uses for the image, the badge
 * text and the badge visibility.
 */
#include "home/QORFirstViewController.h"

#include "account/FirstMessageViewController.h"
#include "account/LoginInputrCell.h"
#include "account/MessageDetailViewController.h"
#include "account/QORLoginViewController.h"
#include "net/LQHttpClient.h"
#include "platform/core/Image.h"
#include "platform/core/NotificationCenter.h"
#include "platform/view/Button.h"
#include "platform/view/TableView.h"
#include "platform/widgets/BadgeView.h"
#include "platform/widgets/ProgressHUD.h"
#include "store/UserInfo.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextTesting.h"
#include "tests/support/ViewTesting.h"
#include "ui/FuNavigationViewController.h"
#include "ui/ListPager.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class HomeMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The indicator time drops to 0.05 s so that list loads settle quickly inside waitUntil.
        // TearDown sets it back to 1.0 because the setting is static and would otherwise carry
        // into later tests.
        ListPager::setIndicatorSeconds(0.05);
        server = TestServer::withSeed();
        // This runs before any controller is made, so requests sent while the screens load go to
        // the test server.
        LQHttpClient::ShareLQHttpClient().setServerRoot(server->baseUrl());
        home = std::make_shared<QORFirstViewController>();
        nav = FuNavigationViewController::initWithRootViewController(home);
        window = showInWindow(nav);
    }
    void TearDown() override { ListPager::setIndicatorSeconds(1.0); }

    // Checks the normal-state image named `image` and the badge text. Only while home is the top
    // screen does it also check that the badge is shown exactly when the text is non-empty; when
    // another screen covers home, the visibility part is skipped.
    void expectBadge(const char *image, const QString &badge)
    {
        EXPECT_EQ(home->messageButton()->backgroundImageForState(plat::ControlStateNormal), plat::Image::named(image));
        EXPECT_EQ(home->messageBadge()->badgeValue(), badge);
        if (nav->topViewController() == home) {
            EXPECT_EQ(isShown(home->messageBadge()), !badge.isEmpty());
        }
    }
    // Marks the shared user record as signed in with user id "1"; the login flag is a string, with
    // "1" for signed in and "0" for signed out.
    void signIn()
    {
        UserInfo &user = UserInfo::SharedUserfo();
        user.setHasLogin("1");
        user.setUserId("1");
    }
    // Returns null if the tap fails, if the animations do not finish, or if the new top screen is
    // not a FirstMessageViewController, so callers can ASSERT on the result.
    std::shared_ptr<FirstMessageViewController> tapMessageButton()
    {
        if (!tap(home->messageButton()) || !finishAnimations())
            return nullptr;
        return std::dynamic_pointer_cast<FirstMessageViewController>(nav->topViewController());
    }
    // Waits until no ProgressHUD remains anywhere in the window.
    bool noOverlay() { return waitUntil([&] { return findAll<plat::ProgressHUD>(window).empty(); }); }

    std::unique_ptr<TestServer> server;
    std::shared_ptr<QORFirstViewController> home;
    std::shared_ptr<FuNavigationViewController> nav;
    std::shared_ptr<plat::Window> window;
};

TEST_F(HomeMessages, TheCountBecomesTheMessageButtonsBadge)
{
    expectBadge("mail_close", "");
    // Pairs each notification object with the badge text expected after it is posted. Numbers and
    // numeric strings show their integer, and 2.9 shows "2" because it is truncated. Zero, "0", a
    // non-numeric string and an empty QVariant all clear the badge.
    const std::pair<QVariant, const char *> cases[] = {
        {QVariant(QString("3")), "3"}, {QVariant(0), ""},      {QVariant(12), "12"}, {QVariant(QString("abc")), ""},
        {QVariant(QString("7")), "7"}, {QVariant(), ""},       {QVariant(2.9), "2"}, {QVariant(QString("0")), ""}};
    for (const auto &[object, badge] : cases) {
        SCOPED_TRACE(object.toString().toStdString());
        plat::NotificationCenter::defaultCenter().postNotificationName("TheCount", object);
        // A non-empty expected text means the "mail_open" image; an empty one means "mail_close".
        expectBadge(*badge ? "mail_open" : "mail_close", badge);
    }
    // readTheMessage sets the count directly and follows the same rule: 4 shows "4", and 0 clears
    // the badge and closes the mail.
    home->readTheMessage(4);
    expectBadge("mail_open", "4");
    home->readTheMessage(0);
    expectBadge("mail_close", "");
}

TEST_F(HomeMessages, ReadingAMessageBringsTheUnreadCountToTheHomeTab)
{
    signIn();
    auto list = tapMessageButton();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->hidesBottomBarWhenPushed());
    // Home is the list's delegate, which is how a read in the list reaches the home badge.
    EXPECT_EQ(list->delegate(), home);
    // The seeded server answers with three messages.
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 3; }));
    ASSERT_TRUE(noOverlay());

    // Opening the third row pushes the detail screen, and the badge then drops to "2" once the
    // read reaches home.
    ASSERT_TRUE(tap(list->listView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(2, 0))));
    ASSERT_TRUE(finishAnimations());
    auto detail = std::dynamic_pointer_cast<MessageDetailViewController>(nav->topViewController());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitUntil([&] { return home->messageBadge()->badgeValue() == "2"; }));
    expectBadge("mail_open", "2");
    ASSERT_TRUE(noOverlay());

    // Two back taps unwind the stack, first from detail to list and then from list to home. The
    // badge must keep "2" and must now be visible.
    ASSERT_TRUE(tapBackButton(nav));
    ASSERT_TRUE(finishAnimations());
    ASSERT_TRUE(tapBackButton(nav));
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(nav->topViewController(), home);
    expectBadge("mail_open", "2");
    // Only checks that rendering the window gave a non-empty result.
    EXPECT_FALSE(renderToArtifact(window, "home-message-badge.png").isEmpty());
}

TEST_F(HomeMessages, SignedOutTheButtonGoesThroughTheLoginGateOnly)
{
    // With "0" the tap presents the login modal instead of pushing the list.
    UserInfo::SharedUserfo().setHasLogin("0");
    ASSERT_TRUE(tap(home->messageButton()));
    ASSERT_TRUE(finishAnimations());
    auto modal = std::dynamic_pointer_cast<FuNavigationViewController>(nav->presentedViewController());
    ASSERT_TRUE(modal);
    auto login = std::dynamic_pointer_cast<QORLoginViewController>(modal->topViewController());
    ASSERT_TRUE(login);
    // Fetches the text field of the LoginInputrCell at `row` of the login table.
    auto field = [&](int row) {
        return std::dynamic_pointer_cast<LoginInputrCell>(
                   login->loginTable()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0)))
            ->inputTextField();
    };
    typeText(field(0), "13800000000");
    typeText(field(1), "123456");
    ASSERT_TRUE(tap(findButton(login->view(), "登录")));
    // The modal goes away once the login request succeeds against the test server.
    ASSERT_TRUE(waitUntil([&] { return !nav->presentedViewController(); }));
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(UserInfo::SharedUserfo().hasLogin(), "1");
    // The gate only closes: the list is not opened by itself.
    EXPECT_EQ(nav->topViewController(), home);
    // No "notice" request went out, so no message list was loaded behind the modal.
    EXPECT_TRUE((*server)->requestsFor("notice").empty());

    // Signed in now, the button opens the list.
    auto list = tapMessageButton();
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 3; }));
}

} // namespace
