#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace plat {

// A timer on the main loop. While valid it is kept by the loop (as a scheduled timer is), so the
// caller need not hold it. A timer with a target holds it weakly and invalidates itself once the
// target is gone, so it never calls a target that no longer exists.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Fire = std::function<void(Timer &)>;

    static std::shared_ptr<Timer> scheduledTimer(double seconds, bool repeats, Fire fire);

    template <class T>
    static std::shared_ptr<Timer> scheduledTimer(double seconds, const std::shared_ptr<T> &target,
                                                 void (T::*method)(), bool repeats)
    {
        std::weak_ptr<T> weak = target;
        return schedule(seconds, repeats, std::weak_ptr<void>(std::static_pointer_cast<void>(target)),
                        [weak, method](Timer &) {
                            if (auto t = weak.lock())
                                ((*t).*method)();
                        });
    }

    template <class T>
    static std::shared_ptr<Timer> scheduledTimer(double seconds, const std::shared_ptr<T> &target,
                                                 std::function<void(T &, Timer &)> fire, bool repeats)
    {
        std::weak_ptr<T> weak = target;
        return schedule(seconds, repeats, std::weak_ptr<void>(std::static_pointer_cast<void>(target)),
                        [weak, fire](Timer &timer) {
                            if (auto t = weak.lock())
                                fire(*t, timer);
                        });
    }

    ~Timer();

    void invalidate();
    bool isValid() const { return valid_; }
    void fire(); // fires now; a one-shot timer is then invalid
    double timeInterval() const { return seconds_; }

    // Live scheduled timers (for tests).
    static int scheduledCount();

    Timer(const Timer &) = delete;
    Timer &operator=(const Timer &) = delete;

private:
    Timer() = default;
    static std::shared_ptr<Timer> schedule(double seconds, bool repeats, std::weak_ptr<void> target,
                                           Fire fire);
    void tick();
    friend class TimerHost;

    int timerId_ = 0;
    Fire fire_;
    std::weak_ptr<void> target_;
    bool hasTarget_ = false;
    bool repeats_ = false;
    bool valid_ = true;
    double seconds_ = 0;
};

// Delayed calls, as the phone's "perform after delay": the call runs once on the main loop
// after the delay, unless cancelled first. The target is held weakly: a call whose target is
// gone does not run.
void performAfterDelay(const std::shared_ptr<void> &target, const QString &key, double seconds,
                       std::function<void()> call);
// Cancels every pending delayed call of the target, or only those with the key.
void cancelPreviousPerformRequests(const void *target);
void cancelPreviousPerformRequests(const void *target, const QString &key);
int pendingPerformRequests(const void *target);

// Ends every scheduled timer and every pending delayed call of the process (the test harness runs
// it between tests, so that nothing one test scheduled fires in the next).
void invalidateAllTimers();

} // namespace plat
