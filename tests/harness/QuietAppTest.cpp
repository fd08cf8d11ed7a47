// The harness's wait for a quiet app, and the taps and server reads that wait for it.
#include "platform/core/TapHold.h"
#include "platform/net/HttpClient.h"
#include "platform/view/Button.h"
#include "platform/view/ViewController.h"
#include "platform/widgets/ProgressHUD.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class QuietApp : public ::testing::Test {
protected:
    TestServer server;
    plat::HttpClient client;
    std::shared_ptr<plat::ViewController> controller = std::make_shared<plat::ViewController>();
    std::shared_ptr<plat::Window> window = showInWindow(controller);
};

// Work of the app that ends a moment after it starts (the moment is the work's length, not a wait
// of the test): the wait returns once it has ended.
TEST_F(QuietApp, WaitsUntilEachKindOfWorkHasEnded)
{
    bool ended = false;
    const std::pair<const char *, std::function<void()>> works[] = {
        {"a tap held until its outcome shows",
         [&] {
             plat::TapTarget target;
             std::shared_ptr<plat::TapHold> hold;
             {
                 plat::TapScope scope(target);
                 hold = plat::holdCurrentTap();
             }
             QTimer::singleShot(100, [hold, &ended]() mutable {
                 hold.reset();
                 ended = true;
             });
         }},
        {"a progress overlay up on the screen",
         [&] {
             auto hud = plat::ProgressHUD::showHUDAddedTo(controller->view(), false);
             QTimer::singleShot(100, [hud, &ended] {
                 hud->hide(false);
                 ended = true;
             });
         }},
        {"a transfer on its way",
         [&] {
             server->script("slow", sample::Reply::slow(100));
             const auto end = [&ended](auto &, auto &) { ended = true; };
             client.GET(server.baseUrl() + "mobile.do?act=slow", {}, end, end);
         }},
        {"a send waiting to ask again",
         [&] {
             QTimer::singleShot(100, [waiting = plat::HttpClient::holdWaitingSend(), &ended] { ended = true; });
         }},
    };
    for (const auto &[name, start] : works) {
        SCOPED_TRACE(name);
        ended = false;
        start();
        EXPECT_TRUE(waitForQuiet());
        EXPECT_TRUE(ended);
        ASSERT_TRUE(waitUntil([&] { return ended; }));
    }
}

// An overlay that is not on any window covers nothing: a screen that has gone holds no wait.
TEST_F(QuietApp, AnOverlayOffEveryWindowIsNoWork)
{
    auto gone = plat::View::make(QRectF(0, 0, 320, 568));
    auto hud = plat::ProgressHUD::showHUDAddedTo(gone, false);
    EXPECT_EQ(plat::ProgressHUD::overlaysUp(), 0);
    EXPECT_TRUE(waitForQuiet(2000));
    EXPECT_TRUE(hud->isShowing());
    controller->view()->addSubview(gone);
    EXPECT_EQ(plat::ProgressHUD::overlaysUp(), 1);
    hud->hide(false);
    EXPECT_EQ(plat::ProgressHUD::overlaysUp(), 0);
}

// A button whose action holds its tap for a moment, tapped twice: tap() lands the second tap once
// the hold has gone, tapNow() while it is held, where it does nothing.
TEST_F(QuietApp, ATapWaitsForTheHeldTapAndTapNowDoesNot)
{
    auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
    button->setFrame(QRectF(20, 100, 120, 44));
    controller->view()->addSubview(button);
    int actions = 0;
    button->addTarget(
        [&](plat::Control &) {
            ++actions;
            std::shared_ptr<plat::TapHold> hold = plat::holdCurrentTap();
            QTimer::singleShot(100, [hold]() mutable { hold.reset(); });
        },
        plat::ControlEventTouchUpInside);
    const struct {
        const char *name;
        std::function<bool(const std::shared_ptr<plat::View> &)> tapOnce;
        int actions;
    } forms[] = {{"tap", tap, 2}, {"tapNow", tapNow, 1}};
    for (const auto &form : forms) {
        SCOPED_TRACE(form.name);
        ASSERT_TRUE(waitForQuiet());
        actions = 0;
        ASSERT_TRUE(tapNow(button));
        ASSERT_EQ(actions, 1);
        ASSERT_TRUE(form.tapOnce(button));
        EXPECT_EQ(actions, form.actions);
    }
}

// A read of what the server received comes after the request on its way has arrived; the Now form
// and a read inside a wait's condition read at once.
TEST_F(QuietApp, AServerReadWaitsForTheRequestOnItsWay)
{
    const auto send = [&] { client.GET(server.baseUrl() + "mobile.do?act=ping", {}, nullptr, nullptr); };
    send(); // no turn of the loop has sent it yet
    EXPECT_EQ(server->requestsFor("ping").size(), 1u);

    sample::Reply held = sample::Reply::json({{"status", "200"}});
    held.held = true;
    server->script("ping", held);
    send();
    ASSERT_TRUE(waitUntil([&] { return server->requests().size() == 2; })) << "a wait's poll reads at once";
    EXPECT_EQ(client.runningOperationCount(), 1) << "its reply is still held";
    server->releaseHeld();
    EXPECT_EQ(server->requests().size(), 2u);
    EXPECT_EQ(client.runningOperationCount(), 0);
}

} // namespace
