/*
 * Implements the recognisers' shared state machine and four kinds: tap, long press, swipe and pan.
 * The touch callbacks store the latest touch in lastTouch_ with its view cleared, and each
 * subclass drives setState from it. setState can turn a first Began or Ended into Failed, tells
 * the window, then calls every target. Delay timers live in timer_ and reach the recogniser only
 * through a weak pointer; reset() returns to Possible and is run by sequenceEnded once isFinished
 * reports true.
 */
#include "platform/view/GestureRecognizer.h"

#include "platform/core/Timer.h"
#include "platform/view/Animation.h"
#include "platform/view/Window.h"

#include <QLineF>

#include <cmath>

namespace plat {

namespace {
// A single tap fails after 10 points of movement; once one tap is counted, later taps may move up
// to 40 points from the first touch.
constexpr double kTapSlop = 10;
constexpr double kTapInterval = 0.35;

double distance(const QPointF &a, const QPointF &b) { return QLineF(a, b).length(); }
} // namespace

// --- GestureRecognizer ---------------------------------------------------------------------

GestureRecognizer::GestureRecognizer(Action action)
{
    if (action)
        addTarget(std::move(action));
}

GestureRecognizer::~GestureRecognizer() { cancelTimer(); }

void GestureRecognizer::scheduleTimer(double seconds, std::function<void()> fire)
{
    cancelTimer();
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    // The weak pointer lets a pending timer neither keep the recogniser alive nor call into a
    // destroyed one; scheduling again replaces the previous timer.
    timer_ = Timer::scheduledTimer(seconds, false, [weak, fire = std::move(fire)](Timer &) {
        if (auto self = weak.lock())
            fire();
    });
}

void GestureRecognizer::cancelTimer()
{
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
}

int GestureRecognizer::addTarget(Action action)
{
    const int token = nextToken_++;
    targets_.emplace_back(token, std::move(action));
    return token;
}

void GestureRecognizer::removeTarget(int token)
{
    std::erase_if(targets_, [token](const auto &t) { return t.first == token; });
}

void GestureRecognizer::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // Disabling calls the targets with Cancelled for a gesture in progress and then resets to
    // Possible.
    if (!enabled) {
        if (state_ == Began || state_ == Changed)
            setState(Cancelled);
        reset();
    }
}

QPointF GestureRecognizer::locationInView(const View *view) const { return lastTouch_.locationInView(view); }

void GestureRecognizer::touchesBegan(const std::vector<Touch> &touches)
{
    if (!touches.empty())
        lastTouch_ = touches.front();
    lastTouch_.view.reset(); // the view holds us: keep no strong way back
    tracking_ = true;
}

void GestureRecognizer::touchesMoved(const std::vector<Touch> &touches)
{
    if (!touches.empty())
        lastTouch_ = touches.front();
    lastTouch_.view.reset();
}

void GestureRecognizer::touchesEnded(const std::vector<Touch> &touches)
{
    if (!touches.empty())
        lastTouch_ = touches.front();
    lastTouch_.view.reset();
    tracking_ = false;
}

void GestureRecognizer::touchesCancelled(const std::vector<Touch> &)
{
    tracking_ = false;
    // Only a gesture in progress is Cancelled; one still Possible fails, which does not call the
    // targets.
    if (state_ == Began || state_ == Changed)
        setState(Cancelled);
    else if (state_ == Possible)
        setState(Failed);
}

void GestureRecognizer::reset()
{
    state_ = Possible;
    tracking_ = false;
    cancelTimer();
}

void GestureRecognizer::sequenceEnded()
{
    if (isFinished())
        reset();
}

void GestureRecognizer::setState(State state)
{
    // Checked only when leaving Possible for Began or Ended: the shouldBegin callback, or the
    // touched view when it is not this recogniser's view, may turn it into Failed, as a Control
    // does for an ancestor's single-tap recogniser.
    if (state_ == Possible && (state == Began || state == Ended)) {
        if (shouldBegin && !shouldBegin(*this))
            state = Failed;
        // The touched view may keep a gesture of an ancestor from taking its touch.
        auto v = view();
        auto w = v ? v->window() : nullptr;
        auto touched = w ? w->touchedView() : nullptr;
        if (touched && touched != v && !touched->gestureRecognizerShouldBegin(*this))
            state = Failed;
    }
    state_ = state;
    // Keeps this alive while the window and the targets run, since a target may drop its last
    // other owner.
    auto self = shared_from_this();
    if (state == Began || state == Ended) {
        if (auto v = view())
            if (auto w = v->window())
                w->gestureDidRecognize(*this);
    }
    // Failed and Possible never reach the targets, nor does any state while tapTarget_ is still
    // held.
    if (state == Failed || state == Possible || tapTarget_.isHeld())
        return;
    TapScope tap(tapTarget_);
    auto targets = targets_;
    for (auto &t : targets)
        t.second(*this);
}

// --- Tap -----------------------------------------------------------------------------------

void TapGestureRecognizer::touchesBegan(const std::vector<Touch> &touches)
{
    GestureRecognizer::touchesBegan(touches);
    cancelTimer();
    if (state() != Possible)
        return;
    const QPointF p = lastTouch_.location;
    // The first tap fixes the start point that later taps are measured from.
    if (counted_ == 0)
        start_ = p;
    else if (distance(start_, p) > 4 * kTapSlop)
        setState(Failed);
}

void TapGestureRecognizer::touchesMoved(const std::vector<Touch> &touches)
{
    GestureRecognizer::touchesMoved(touches);
    if (state() == Possible && distance(start_, lastTouch_.location) > kTapSlop * (counted_ ? 4 : 1))
        setState(Failed);
}

void TapGestureRecognizer::touchesEnded(const std::vector<Touch> &touches)
{
    GestureRecognizer::touchesEnded(touches);
    if (state() != Possible)
        return;
    // For a double tap the first lift sets counted_ to 1 and starts the 0.35 s timer; the next
    // touch-down cancels it and the second lift reaches 2 and recognises.
    ++counted_;
    if (counted_ >= taps_)
        setState(Recognized);
    else
        waitForNextTap();
}

void TapGestureRecognizer::waitForNextTap()
{
    scheduleTimer(kTapInterval, [this] {
        if (state() != Possible)
            return;
        // Resetting right after failing lets a new tap sequence start without waiting for
        // sequenceEnded.
        setState(Failed);
        reset();
    });
}

void TapGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    counted_ = 0;
}

// --- Long press ----------------------------------------------------------------------------

void LongPressGestureRecognizer::touchesBegan(const std::vector<Touch> &touches)
{
    GestureRecognizer::touchesBegan(touches);
    start_ = lastTouch_.location;
    // Begins only if still Possible with touches down after duration_; moving past movement_ or
    // lifting first fails it instead.
    scheduleTimer(duration_, [this] {
        if (state() == Possible && numberOfTouches() > 0)
            setState(Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const std::vector<Touch> &touches)
{
    GestureRecognizer::touchesMoved(touches);
    if (state() == Possible && distance(start_, lastTouch_.location) > movement_)
        setState(Failed);
    else if (state() == Began || state() == Changed)
        setState(Changed);
}

void LongPressGestureRecognizer::touchesEnded(const std::vector<Touch> &touches)
{
    GestureRecognizer::touchesEnded(touches);
    if (state() == Began || state() == Changed)
        setState(Ended);
    else if (state() == Possible)
        setState(Failed);
}

// --- Swipe ---------------------------------------------------------------------------------

void SwipeGestureRecognizer::touchesBegan(const std::vector<Touch> &touches)
{
    GestureRecognizer::touchesBegan(touches);
    start_ = lastTouch_.location;
    startTime_ = lastTouch_.timestamp;
}

void SwipeGestureRecognizer::touchesMoved(const std::vector<Touch> &touches)
{
    GestureRecognizer::touchesMoved(touches);
    if (state() != Possible)
        return;
    const QPointF d = lastTouch_.location - start_;
    if (lastTouch_.timestamp - startTime_ > 0.5) {
        setState(Failed);
        return;
    }
    const bool horizontal = direction_ & (Left | Right);
    const bool vertical = direction_ & (Up | Down);
    auto matches = [&] {
        // A direction matches after 50 points along it with the cross movement under half of that:
        // (60, 25) is a right swipe, (60, 35) is not yet.
        if ((direction_ & Right) && d.x() >= 50 && std::abs(d.y()) < d.x() / 2)
            return true;
        if ((direction_ & Left) && -d.x() >= 50 && std::abs(d.y()) < -d.x() / 2)
            return true;
        if ((direction_ & Down) && d.y() >= 50 && std::abs(d.x()) < d.y() / 2)
            return true;
        if ((direction_ & Up) && -d.y() >= 50 && std::abs(d.x()) < -d.y() / 2)
            return true;
        return false;
    };
    // A purely horizontal or purely vertical swipe fails once it drifts over 40 points across;
    // with both axes allowed it waits for the half-second limit or the lift.
    if (matches())
        setState(Recognized);
    else if ((horizontal && !vertical && std::abs(d.y()) > 40) || (vertical && !horizontal && std::abs(d.x()) > 40))
        setState(Failed);
}

void SwipeGestureRecognizer::touchesEnded(const std::vector<Touch> &touches)
{
    GestureRecognizer::touchesEnded(touches);
    if (state() == Possible)
        setState(Failed);
}

// --- Pan -----------------------------------------------------------------------------------

void PanGestureRecognizer::touchesBegan(const std::vector<Touch> &touches)
{
    GestureRecognizer::touchesBegan(touches);
    origin_ = lastTouch_.location;
    lastPoint_ = origin_;
    lastTime_ = lastTouch_.timestamp;
    velocity_ = {};
}

void PanGestureRecognizer::touchesMoved(const std::vector<Touch> &touches)
{
    GestureRecognizer::touchesMoved(touches);
    const QPointF p = lastTouch_.location;
    const double dt = lastTouch_.timestamp - lastTime_;
    // Velocity comes from the last two samples; a gap under a millisecond keeps the previous value
    // instead of dividing by almost zero.
    if (dt > 0.001)
        velocity_ = (p - lastPoint_) / dt;
    lastPoint_ = p;
    lastTime_ = lastTouch_.timestamp;
    if (state() == Possible) {
        if (distance(origin_, p) >= 10)
            setState(Began);
    } else if (state() == Began || state() == Changed) {
        setState(Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const std::vector<Touch> &touches)
{
    GestureRecognizer::touchesEnded(touches);
    // A finger held still over 0.1 s before lifting reports zero velocity.
    if (lastTouch_.timestamp - lastTime_ > 0.1)
        velocity_ = {};
    if (state() == Began || state() == Changed)
        setState(Ended);
    else if (state() == Possible)
        setState(Failed);
}

void PanGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    velocity_ = {};
}

QPointF PanGestureRecognizer::translationInView(const View *view) const
{
    Touch origin = lastTouch_;
    origin.location = origin_;
    return lastTouch_.locationInView(view) - origin.locationInView(view);
}

void PanGestureRecognizer::setTranslation(const QPointF &translation, const View *view)
{
    // The origin becomes the point from which the current location is `translation` away.
    const QPointF here = lastTouch_.locationInView(view);
    const QPointF originInView = here - translation;
    // Stored in the same space as touch locations; setTranslation of (0, 0) makes the current
    // point the new origin.
    origin_ = view ? view->convertPointToView(originInView, nullptr) : originInView;
}

QPointF PanGestureRecognizer::velocityInView(const View *view) const
{
    if (!view)
        return velocity_;
    // Subtracting the origin's image converts the velocity as a vector, so the view's position
    // does not shift it.
    const QPointF a = view->convertPointFromView(QPointF(0, 0), nullptr);
    const QPointF b = view->convertPointFromView(velocity_, nullptr);
    return b - a;
}

} // namespace plat
