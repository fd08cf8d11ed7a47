#include "platform/core/Timer.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimerEvent>

#include <algorithm>
#include <list>
#include <map>

namespace plat {

// One object on the main thread carries every timer of the app as a Qt timer id, so that no
// QObject is created or deleted per timer (a timer may go away from inside its own call).
class TimerHost : public QObject {
public:
    static TimerHost &instance()
    {
        static TimerHost *host = new TimerHost; // lives for the whole run
        return *host;
    }

    int start(double seconds, std::function<void()> onTick)
    {
        const int id = startTimer(std::max(0, int(seconds * 1000.0 + 0.5)), Qt::PreciseTimer);
        if (id)
            ticks_[id] = std::move(onTick);
        return id;
    }

    void stop(int id)
    {
        auto it = ticks_.find(id);
        if (it == ticks_.end())
            return;
        if (QCoreApplication::instance())
            killTimer(id);
        // Destroyed once off the map: what the call holds may stop other timers as it goes.
        const auto dying = std::move(it->second);
        ticks_.erase(it);
    }

protected:
    void timerEvent(QTimerEvent *event) override
    {
        auto it = ticks_.find(event->timerId());
        if (it == ticks_.end())
            return;
        auto call = it->second; // a copy: the call may stop this timer
        call();
    }

private:
    std::map<int, std::function<void()>> ticks_;
};

namespace {
// The main loop keeps valid timers alive.
std::list<std::shared_ptr<Timer>> &scheduled()
{
    static std::list<std::shared_ptr<Timer>> timers;
    return timers;
}
} // namespace

std::shared_ptr<Timer> Timer::scheduledTimer(double seconds, bool repeats, Fire fire)
{
    return schedule(seconds, repeats, {}, std::move(fire));
}

std::shared_ptr<Timer> Timer::schedule(double seconds, bool repeats, std::weak_ptr<void> target, Fire fire)
{
    std::shared_ptr<Timer> timer(new Timer);
    timer->fire_ = std::move(fire);
    timer->target_ = std::move(target);
    timer->hasTarget_ = !timer->target_.expired();
    timer->repeats_ = repeats;
    timer->seconds_ = seconds;
    std::weak_ptr<Timer> weak = timer;
    timer->timerId_ = TimerHost::instance().start(seconds, [weak] {
        if (auto t = weak.lock())
            t->tick();
    });
    scheduled().push_back(timer);
    return timer;
}

Timer::~Timer()
{
    TimerHost::instance().stop(timerId_);
}

void Timer::tick()
{
    if (!valid_)
        return;
    if (hasTarget_ && target_.expired()) {
        invalidate();
        return;
    }
    auto self = shared_from_this(); // the call may invalidate us
    if (!repeats_)
        invalidate();
    fire_(*this);
}

void Timer::fire()
{
    if (valid_)
        tick();
}

void Timer::invalidate()
{
    if (!valid_)
        return;
    valid_ = false;
    TimerHost::instance().stop(timerId_);
    timerId_ = 0;
    auto &all = scheduled();
    auto it = std::find_if(all.begin(), all.end(), [this](const auto &t) { return t.get() == this; });
    if (it != all.end()) {
        auto keep = *it; // released after the list no longer holds it
        all.erase(it);
    }
}

int Timer::scheduledCount()
{
    auto &all = scheduled();
    return int(std::count_if(all.begin(), all.end(),
                             [](const auto &t) { return !t->hasTarget_ || !t->target_.expired(); }));
}

namespace {
struct Pending {
    int id;
    const void *target;
    std::weak_ptr<void> weak;
    QString key;
};
std::list<Pending> &pending()
{
    static std::list<Pending> list;
    return list;
}
void cancelWhere(const std::function<bool(const Pending &)> &match)
{
    // Taken off the list first: stopping a call destroys what it holds, which may cancel more.
    auto &l = pending();
    std::list<Pending> gone;
    for (auto it = l.begin(); it != l.end();) {
        const auto next = std::next(it);
        if (match(*it))
            gone.splice(gone.end(), l, it);
        it = next;
    }
    for (const Pending &p : gone)
        TimerHost::instance().stop(p.id);
}
} // namespace

void performAfterDelay(const std::shared_ptr<void> &target, const QString &key, double seconds,
                       std::function<void()> call)
{
    auto id = std::make_shared<int>(0);
    *id = TimerHost::instance().start(seconds, [id, call = std::move(call)] {
        auto &l = pending();
        auto found = std::find_if(l.begin(), l.end(), [&](const Pending &p) { return p.id == *id; });
        if (found == l.end())
            return;
        auto alive = found->weak.lock();
        l.erase(found);
        auto run = call; // the host entry is dropped next
        TimerHost::instance().stop(*id);
        if (alive)
            run();
    });
    pending().push_back(Pending{*id, target.get(), target, key});
}

void cancelPreviousPerformRequests(const void *target)
{
    cancelWhere([target](const Pending &p) { return p.target == target; });
}

void cancelPreviousPerformRequests(const void *target, const QString &key)
{
    cancelWhere([target, &key](const Pending &p) { return p.target == target && p.key == key; });
}

int pendingPerformRequests(const void *target)
{
    const auto &l = pending();
    return int(std::count_if(l.begin(), l.end(), [target](const Pending &p) { return p.target == target; }));
}

void invalidateAllTimers()
{
    const auto all = scheduled(); // a copy: invalidating takes a timer off the list
    for (const auto &timer : all)
        timer->invalidate();
    cancelWhere([](const Pending &) { return true; });
}

} // namespace plat
