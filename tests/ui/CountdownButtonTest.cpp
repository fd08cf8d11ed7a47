/*
 * Checks HUICountdownButton, whose startCountdown runs a timer every countdownInterval for
 * countdownTotalTimes steps. It calls the start, step and completion callbacks along the way. The
 * button is disabled while counting unless disableWhenCounting is false, and enabled again by the
 * completion callback. The tests also cover a restart replacing the running timer, stopCountdown,
 * a release stopping the timer, and a count with no steps doing nothing.
 */
#include "ui/HUICountdownButton.h"

#include "platform/core/Timer.h"
#include "platform/view/Color.h"
#include "platform/view/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {
// Logs each callback with the counter and the enabled flag printed as 0 or 1.
struct Log {
    std::vector<QString> events;
    void attach(HUICountdownButton &b)
    {
        // Runs through the button passed in, not the one captured, so the flag read is the
        // button's state at the call.
        b.setCountdownDidStarted([this](HUICountdownButton &x) { events.push_back(QString("start %1").arg(x.isEnabled())); });
        b.setCountdownDidStepped([this](HUICountdownButton &x) {
            events.push_back(QString("step %1 %2").arg(x.countdownCurrentTimes()).arg(x.isEnabled()));
        });
        b.setCountdownDidCompleted([this](HUICountdownButton &x) { events.push_back(QString("done %1").arg(x.isEnabled())); });
    }
};
} // namespace

TEST(CountdownButton, CountsItsStepsDisabledAndThenCompletes)
{
    auto button = HUICountdownButton::buttonWithType(plat::ButtonType::Custom);
    EXPECT_TRUE(button->disableWhenCounting());
    Log log;
    log.attach(*button);
    button->setCountdownInterval(0.03);
    // Three steps 0.03 s apart give five events: a start, three steps and a done.
    button->setCountdownTotalTimes(3);

    button->startCountdown();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->isCounting());
    ASSERT_TRUE(waitUntil([&] { return log.events.size() == 5; }));
    // Steps log 0 and the done logs 1, so the button is enabled again before the completion
    // callback runs.
    EXPECT_EQ(log.events, (std::vector<QString>{"start 0", "step 1 0", "step 2 0", "step 3 0", "done 1"}));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(button->isCounting());
    // Waits one more interval; a timer still running would have added a sixth event.
    ASSERT_TRUE(waitPastDelay(0.03)); // a step's interval
    EXPECT_EQ(log.events.size(), 5u); // the timer stopped

    // No steps: nothing happens, not even the start.
    auto idle = std::make_shared<HUICountdownButton>(QRectF(0, 0, 80, 30));
    Log none;
    none.attach(*idle);
    idle->startCountdown();
    // Either no timer was made or it is not valid.
    EXPECT_FALSE(idle->timer() && idle->timer()->isValid());
    ASSERT_TRUE(waitForQuiet());
    EXPECT_TRUE(none.events.empty());
    EXPECT_TRUE(idle->isEnabled());
}

TEST(CountdownButton, StaysEnabledWhenToldAndARestartKeepsOneTimer)
{
    auto button = std::make_shared<HUICountdownButton>(QRectF(0, 0, 80, 30));
    button->setDisableWhenCounting(false);
    Log log;
    log.attach(*button);
    button->setCountdownInterval(0.05);
    button->setCountdownTotalTimes(2);
    // Counting scheduled timers around two starts proves the second start invalidated the first
    // timer instead of adding one.
    const int timersBefore = plat::Timer::scheduledCount();
    button->startCountdown();
    button->startCountdown(); // restarts: the first timer stops
    EXPECT_EQ(plat::Timer::scheduledCount(), timersBefore + 1);
    ASSERT_TRUE(waitUntil([&] { return !log.events.empty() && log.events.back().startsWith("done"); }));
    // Each start logs once, and the flag stays 1 because disabling is turned off.
    EXPECT_EQ(log.events, (std::vector<QString>{"start 1", "start 1", "step 1 1", "step 2 1", "done 1"}));

    // Stopping from outside ends the count early; a button that goes away stops its timer.
    button->setCountdownTotalTimes(100);
    button->startCountdown();
    // Stops immediately after a start, with 100 steps left.
    button->stopCountdown();
    EXPECT_FALSE(button->isCounting());
    button->startCountdown();
    // The timer is watched weakly so the check below does not keep it alive.
    std::weak_ptr<plat::Timer> timer = button->timer();
    button.reset();
    // After the button's release the timer is either freed or no longer valid.
    EXPECT_TRUE(timer.expired() || !timer.lock()->isValid());
    ASSERT_TRUE(waitPastDelay(0.05)); // a step's interval: a timer left would have fired
}

TEST(CountdownButton, RendersItsTitleWhileCounting)
{
    auto window = std::make_shared<plat::Window>();
    window->setBackgroundColor(plat::Color::whiteColor());
    auto button = std::make_shared<HUICountdownButton>(QRectF(60, 200, 200, 44));
    button->setBackgroundColor(plat::Color::rgb(52, 173, 142));
    button->setTitleColor(plat::Color::whiteColor());
    button->setTitle("获取验证码");
    button->setCountdownInterval(0.02);
    button->setCountdownTotalTimes(5);
    // Shows the steps left. After the fifth step it reads 5 - 5 = 0, the title checked once
    // counting ends.
    button->setCountdownDidStepped([](HUICountdownButton &b) {
        b.setTitle(QString("%1秒后重发").arg(b.countdownTotalTimes() - b.countdownCurrentTimes()));
    });
    window->addSubview(button);
    window->makeKeyAndVisible();
    int taps = 0;
    button->addTarget([&](plat::Control &) { ++taps; }, plat::ControlEventTouchUpInside);
    button->startCountdown();
    ASSERT_TRUE(waitUntil([&] { return button->countdownCurrentTimes() >= 2; }));
    // The result is not checked: the tap is meant to reach a disabled button and do nothing.
    tap(button); // disabled while counting
    EXPECT_EQ(taps, 0);
    EXPECT_FALSE(renderToArtifact(window, "countdown-button.png").isEmpty());
    ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); }));
    EXPECT_EQ(button->currentTitle(), "0秒后重发");
    tap(button);
    EXPECT_EQ(taps, 1);
}
