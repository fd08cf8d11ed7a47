/*
 * Checks timers, delayed calls and the main dispatch queue while the event loop runs. Each test
 * schedules work, waits until it has run, then waits one more interval to show that nothing extra
 * fires. A scheduled timer is kept by the loop even when nobody holds it. A timer or delayed call
 * tied to a target stops once the target is gone. Delayed calls can be cancelled by target and
 * key, or by target alone.
 */
#include "platform/core/Dispatch.h"
#include "platform/core/Timer.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using plat::Timer;

namespace {
struct Owner {
    int ticks = 0;
    void tick() { ++ticks; }
};
} // namespace

TEST(Timer, OneShotFiresOnceAndIsThenInvalid)
{
    int fired = 0;
    auto t = Timer::scheduledTimer(0.01, false, [&](Timer &) { ++fired; });
    ASSERT_TRUE(waitUntil([&] { return fired == 1; }));
    ASSERT_TRUE(testing_support::waitPastDelay(0.01)); // its interval once more
    EXPECT_EQ(fired, 1);
    // A one-shot timer is invalid once it has fired.
    EXPECT_FALSE(t->isValid());
}

TEST(Timer, RepeatingTimerStopsWhenInvalidatedFromItsOwnCall)
{
    int fired = 0;
    Timer::scheduledTimer(0.005, true, [&](Timer &t) {
        if (++fired == 3)
            t.invalidate();
    });
    ASSERT_TRUE(waitUntil([&] { return fired == 3; }));
    ASSERT_TRUE(testing_support::waitPastDelay(0.005)); // its interval once more
    EXPECT_EQ(fired, 3);
    // Invalidating from inside its own call also removes the timer from the scheduled set.
    EXPECT_EQ(Timer::scheduledCount(), 0);
}

TEST(Timer, LoopKeepsAScheduledTimerThatNobodyHolds)
{
    int fired = 0;
    Timer::scheduledTimer(0.005, false, [&](Timer &) { ++fired; });
    EXPECT_TRUE(waitUntil([&] { return fired == 1; }));
}

TEST(Timer, RepeatingTimerStopsWithItsOwner)
{
    auto owner = std::make_shared<Owner>();
    // Holds the owner weakly, so resetting it below frees it, and the timer then invalidates
    // itself.
    auto timer = Timer::scheduledTimer(0.005, owner, &Owner::tick, true);
    ASSERT_TRUE(waitUntil([&] { return owner->ticks >= 2; }));
    std::weak_ptr<Owner> weak = owner;
    owner.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(waitUntil([&] { return !timer->isValid(); }));
    EXPECT_EQ(Timer::scheduledCount(), 0);
}

TEST(Timer, DelayedCallsCancelByTargetAndKey)
{
    auto target = std::make_shared<int>(0);
    std::vector<QString> ran;
    plat::performAfterDelay(target, "hide", 0.02, [&] { ran.push_back("hide"); });
    plat::performAfterDelay(target, "show", 0.02, [&] { ran.push_back("show"); });
    plat::performAfterDelay(target, "hide", 0.02, [&] { ran.push_back("hide2"); });
    EXPECT_EQ(plat::pendingPerformRequests(target.get()), 3);
    // Cancels both "hide" calls, leaving only "show" pending.
    plat::cancelPreviousPerformRequests(target.get(), "hide");
    EXPECT_EQ(plat::pendingPerformRequests(target.get()), 1);
    ASSERT_TRUE(waitUntil([&] { return !ran.empty(); }));
    ASSERT_TRUE(testing_support::waitPastDelay(0.02)); // the cancelled calls' time
    EXPECT_EQ(ran, (std::vector<QString>{"show"}));

    plat::performAfterDelay(target, "a", 0.01, [&] { ran.push_back("a"); });
    // With no key, every pending call of the target is cancelled.
    plat::cancelPreviousPerformRequests(target.get());
    ASSERT_TRUE(testing_support::waitPastDelay(0.01)); // the cancelled call's time
    EXPECT_EQ(ran.size(), 1u);
}

TEST(Timer, DelayedCallOfATargetThatIsGoneDoesNotRun)
{
    auto target = std::make_shared<int>(0);
    bool ran = false;
    plat::performAfterDelay(target, "k", 0.01, [&] { ran = true; });
    // The call holds its target weakly, so the freed target stops it from running.
    target.reset();
    ASSERT_TRUE(testing_support::waitPastDelay(0.01)); // the call's time
    EXPECT_FALSE(ran);
}

TEST(Dispatch, MainQueueFromAnotherThreadAndAfterADelay)
{
    std::atomic<bool> onMain{false};
    std::thread worker([&] { plat::dispatchMain([&] { onMain = plat::isMainThread(); }); });
    worker.join();
    EXPECT_TRUE(waitUntil([&] { return onMain.load(); }));

    QElapsedTimer clock;
    clock.start();
    bool later = false;
    plat::dispatchAfter(0.05, [&] { later = true; });
    ASSERT_TRUE(waitUntil([&] { return later; }));
    // Checked at 45 ms, slightly under the 50 ms asked, as a margin for timer accuracy.
    EXPECT_GE(clock.elapsed(), 45);
}
