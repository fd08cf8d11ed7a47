#include "platform/core/ApplicationMain.h"
#include "platform/core/UserDefaults.h"
#include "platform/view/Application.h"
#include "platform/view/Window.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
struct Delegate : plat::ApplicationDelegate {
    QList<QUrl> urls;
    QByteArray token;
    bool didFinishLaunchingWithOptions(const QVariantMap &) override { return true; }
    bool openURL(const QUrl &url, const QString &) override
    {
        urls << url;
        return true;
    }
    void didRegisterForRemoteNotifications(const QByteArray &t) override { token = t; }
};
} // namespace

TEST(Application, OpenURLBySchemeThroughTheSeam)
{
    auto &app = plat::Application::sharedApplication();
    auto delegate = std::make_shared<Delegate>();
    app.setDelegate(delegate);
    QList<QUrl> opened;
    app.setURLOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    EXPECT_TRUE(app.openURL(QUrl("https://example.org/a?b=1")));
    EXPECT_TRUE(app.openURL(QUrl("tel:13800138000")));
    EXPECT_TRUE(app.openURL(QUrl("sms:+86-138 0013 8000")));
    EXPECT_FALSE(app.openURL(QUrl("tel:138;rm -rf")));
    EXPECT_FALSE(app.openURL(QUrl("weixin://dl/moments")));
    EXPECT_FALSE(app.openURL(QUrl("file:///etc/passwd")));
    EXPECT_EQ(opened.size(), 3);
    EXPECT_TRUE(app.openURL(QUrl("qorvane://safepay?x=1")));
    EXPECT_EQ(opened.size(), 3);
    EXPECT_TRUE(waitUntil([&] { return delegate->urls.size() == 1; }));
    EXPECT_EQ(delegate->urls[0].host(), "safepay");

    // Headless without an opener: nothing is launched.
    app.setURLOpener({});
    EXPECT_FALSE(app.openURL(QUrl("https://example.org")));

    app.registerForRemoteNotifications();
    EXPECT_TRUE(waitUntil([&] { return delegate->token.size() == 32; }));
    app.setDelegate(nullptr);
}

TEST(Application, ScreenFactsAndKeyWindow)
{
    EXPECT_EQ(plat::Application::mainScreenBounds(), QRectF(0, 0, 320, 568));
    EXPECT_EQ(plat::Application::applicationFrame(), QRectF(0, 20, 320, 548));
    EXPECT_EQ(plat::Application::systemVersion(), "8.0");
    EXPECT_GE(plat::Application::systemVersionNumber(), 8.0);

    plat::UserDefaults::standardUserDefaults().setObject(1.5, "scale");
    auto window = std::make_shared<plat::Window>();
    window->makeKeyAndVisible();
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(plat::Application::sharedApplication().keyWindow(), window);
    EXPECT_EQ(window->host()->size(), QSize(480, 852));
}

// URLs given at launch pass the same scheme check as those that come later.
TEST(Application, LaunchURLsOfTheOwnSchemeOnly)
{
    const std::pair<const char *, bool> cases[] = {
        {"qorvane://safepay?resultStatus=9000", true}, {"QORVANE://safepay", true},
        {"http://safepay/?resultStatus=9000", false},  {"qorvanex://safepay", false},
        {"file:///etc/passwd", false},                 {"safepay?resultStatus=9000", false},
        {"", false},
    };
    for (const auto &[url, own] : cases)
        EXPECT_EQ(plat::isOwnURL(QUrl(url)), own) << url;
}

// Work for after the first frame never runs inside the call and runs once, whether or not a
// window is waiting for its first frame; a window shown in the same turn (as a launch shows its
// window after asking) has been laid out and painted by then.
TEST(Application, AfterFirstFrameRunsOnceLaterWithOrWithoutAWindow)
{
    int withoutWindow = 0;
    plat::Window::afterFirstFrame([&] { ++withoutWindow; });
    EXPECT_EQ(withoutWindow, 0);
    ASSERT_TRUE(waitUntil([&] { return withoutWindow == 1; }));

    auto window = std::make_shared<plat::Window>();
    int afterShow = 0;
    plat::Window::afterFirstFrame([&] { ++afterShow; });
    window->makeKeyAndVisible();
    EXPECT_EQ(afterShow, 0);
    ASSERT_TRUE(waitUntil([&] { return afterShow == 1; }));
    EXPECT_TRUE(window->host()->isVisible());
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(afterShow, 1);
    EXPECT_EQ(withoutWindow, 1);
}
