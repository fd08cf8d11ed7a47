#pragma once

#include "platform/view/View.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace plat {

// Drives every view animation of the app from one timer (about 60 steps a second). Used by
// View; screens call View::animate() instead.
class AnimationEngine : public QObject {
public:
    static AnimationEngine &instance();

    struct Group {
        std::function<void(bool)> completion;
        int pending = 0;
        bool finished = true;
        bool closed = false; // the animations block has returned
        bool ran = false;
    };
    struct Context {
        double duration = 0;
        double delay = 0;
        unsigned options = 0;
        std::shared_ptr<Group> group;
        bool disabled = false;
    };

    // The innermost open animation block, or null when changes apply at once.
    const Context *current() const;
    void push(const Context &context) { stack_.push_back(context); }
    void pop() { stack_.pop_back(); }

    // Starts animating `prop` of `view` from `from`; the view's model already holds `to`.
    void add(const std::shared_ptr<View> &view, int prop, const QVariant &from, const QVariant &to);
    // Ends the animations of one property (or of all when prop < 0) of a view: the
    // presentation jumps to the model and their blocks complete with finished false.
    void cancel(const View *view, int prop);
    bool isAnimating(const View *view) const;
    bool blocksInteraction(const View *view) const;
    // Runs a block's completion: now when every animation of it is done, later otherwise.
    void closeGroup(const std::shared_ptr<Group> &group);
    // Seconds on the engine's clock since it started (monotonic). Animations, scroll and picker
    // deceleration and touch timing follow this clock.
    double now() const;
    // How fast the clock runs against real time: 1 in the app. Tests raise it, so that they do
    // not wait out every slide and fade in real time; durations keep their meaning on the clock.
    void setSpeed(double speed);
    double speed() const { return speed_; }
    // Stops the clock where it is: it then moves only by advance(), until setSpeed() starts it
    // again. A test spaces its taps by the app's own time so, whatever the machine's load.
    // advance() steps the running animations to the new time at once (completions included), so
    // that views are where the clock says without waiting for the next frame; scroll and picker
    // motion take their step on their next frame.
    void pause();
    bool isPaused() const { return paused_; }
    void advance(double seconds);

    static QVariant interpolate(const QVariant &from, const QVariant &to, double t);

private:
    AnimationEngine();
    struct Record {
        std::shared_ptr<View> view;
        int prop;
        QVariant from, to;
        double start, delay, duration;
        unsigned options;
        std::shared_ptr<Group> group;
    };
    void tick();
    void settle(const std::shared_ptr<Group> &group, bool finished, bool deferred);

    QTimer timer_;
    QElapsedTimer clock_;
    double base_ = 0;  // clock time when the speed last changed
    double speed_ = 1;
    bool paused_ = false;
    std::vector<Record> records_;
    std::vector<Context> stack_;
    std::vector<std::pair<std::shared_ptr<Group>, bool>> due_;
};

} // namespace plat
