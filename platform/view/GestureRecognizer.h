#pragma once

#include "platform/core/TapHold.h"
#include "platform/view/View.h"

#include <QPointF>

#include <functional>
#include <memory>
#include <vector>

namespace plat {

class Timer;

// Recognises a gesture from the touches of its view. The recognisers of the touched view and of
// its ancestors see every touch of a sequence (before the view does). When one recognises its
// gesture, the others of the sequence fail, and with cancelsTouchesInView (the default) the
// touched view gets touchesCancelled and no further touches of the sequence.
//
// Targets are called on each state change that means something: Began, Changed, Ended (= the
// discrete gestures' Recognized) and Cancelled. The recogniser holds its view weakly; a view
// holds its recognisers.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    enum State { Possible, Began, Changed, Ended, Cancelled, Failed, Recognized = Ended };
    using Action = std::function<void(GestureRecognizer &)>;

    virtual ~GestureRecognizer();

    // Adds an action; returns a token for removeTarget.
    int addTarget(Action action);
    void removeTarget(int token);

    State state() const { return state_; }
    std::shared_ptr<View> view() const { return view_.lock(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouches_; }
    void setCancelsTouchesInView(bool on) { cancelsTouches_ = on; }
    // The delegate's questions, optional: whether to see a touch at all, and whether to begin.
    std::function<bool(GestureRecognizer &, const Touch &)> shouldReceiveTouch;
    std::function<bool(GestureRecognizer &)> shouldBegin;

    // Where the gesture's touch is (last seen), in `view`'s coordinates (the window's for null).
    QPointF locationInView(const View *view) const;
    int numberOfTouches() const { return tracking_ ? 1 : 0; }

    // Fed by the window's touch routing.
    virtual void touchesBegan(const std::vector<Touch> &touches);
    virtual void touchesMoved(const std::vector<Touch> &touches);
    virtual void touchesEnded(const std::vector<Touch> &touches);
    virtual void touchesCancelled(const std::vector<Touch> &touches);
    // Back to Possible, forgetting the gesture (after an ended, cancelled or failed one).
    virtual void reset();
    // The touch sequence is over; resets a finished recogniser.
    void sequenceEnded();
    bool isFinished() const { return state_ == Ended || state_ == Cancelled || state_ == Failed; }

protected:
    explicit GestureRecognizer(Action action = {});
    // One pending timer (a tap's wait for the next tap, a press's hold): scheduling replaces the
    // one pending; reset() and the destructor stop it. `fire` runs only while the recogniser lives.
    void scheduleTimer(double seconds, std::function<void()> fire);
    void cancelTimer();
    // Moves the state machine; fires targets; asks shouldBegin when leaving Possible.
    void setState(State state);
    Touch lastTouch_;
    bool tracking_ = false;

private:
    friend class View;
    std::weak_ptr<View> view_;
    std::vector<std::pair<int, Action>> targets_;
    int nextToken_ = 1;
    State state_ = Possible;
    TapTarget tapTarget_;
    bool enabled_ = true;
    bool cancelsTouches_ = true;
    std::shared_ptr<Timer> timer_;
};

// One or more taps in quick succession (at most 0.35 s apart, within 10 points of the start).
class TapGestureRecognizer : public GestureRecognizer {
public:
    explicit TapGestureRecognizer(Action action = {}) : GestureRecognizer(std::move(action)) {}
    int numberOfTapsRequired() const { return taps_; }
    void setNumberOfTapsRequired(int taps) { taps_ = std::max(1, taps); }

    void touchesBegan(const std::vector<Touch> &touches) override;
    void touchesMoved(const std::vector<Touch> &touches) override;
    void touchesEnded(const std::vector<Touch> &touches) override;
    void reset() override;

private:
    void waitForNextTap();
    int taps_ = 1;
    int counted_ = 0;
    QPointF start_;
};

// A press held for minimumPressDuration (0.5 s) without moving more than allowableMovement
// (10 points): Began when the time is reached, Changed on moves, Ended on release.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    explicit LongPressGestureRecognizer(Action action = {}) : GestureRecognizer(std::move(action)) {}
    double minimumPressDuration() const { return duration_; }
    void setMinimumPressDuration(double seconds) { duration_ = std::max(0.0, seconds); }
    double allowableMovement() const { return movement_; }
    void setAllowableMovement(double points) { movement_ = points; }

    void touchesBegan(const std::vector<Touch> &touches) override;
    void touchesMoved(const std::vector<Touch> &touches) override;
    void touchesEnded(const std::vector<Touch> &touches) override;

private:
    double duration_ = 0.5;
    double movement_ = 10;
    QPointF start_;
};

// A quick stroke of at least 50 points in one of the allowed directions (recognised as soon
// as the stroke is long enough, failed when it strays or takes longer than 0.5 s).
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    enum Direction { Right = 1, Left = 2, Up = 4, Down = 8 };
    explicit SwipeGestureRecognizer(Action action = {}) : GestureRecognizer(std::move(action)) {}
    unsigned direction() const { return direction_; }
    void setDirection(unsigned direction) { direction_ = direction; }

    void touchesBegan(const std::vector<Touch> &touches) override;
    void touchesMoved(const std::vector<Touch> &touches) override;
    void touchesEnded(const std::vector<Touch> &touches) override;

private:
    unsigned direction_ = Right;
    QPointF start_;
    double startTime_ = 0;
};

// A drag: Began once the touch has moved 10 points, Changed on each move, Ended on release.
class PanGestureRecognizer : public GestureRecognizer {
public:
    explicit PanGestureRecognizer(Action action = {}) : GestureRecognizer(std::move(action)) {}
    // The distance moved since the start (or since setTranslation), in `view`'s coordinates.
    QPointF translationInView(const View *view) const;
    void setTranslation(const QPointF &translation, const View *view);
    // Points per second, in `view`'s coordinates.
    QPointF velocityInView(const View *view) const;

    void touchesBegan(const std::vector<Touch> &touches) override;
    void touchesMoved(const std::vector<Touch> &touches) override;
    void touchesEnded(const std::vector<Touch> &touches) override;
    void reset() override;

private:
    QPointF origin_;   // window coordinates where translation is zero
    QPointF velocity_; // window coordinates per second
    QPointF lastPoint_;
    double lastTime_ = 0;
};

} // namespace plat
