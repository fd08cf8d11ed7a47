/*
 * Drives every view animation from one 16 ms precise timer on its own clock, which is real elapsed
 * time scaled by a speed and can be paused and stepped by hand. add() records one property of a
 * view under the innermost block's context and shows its start value. tick() writes eased,
 * interpolated values into each view's presentation and removes records that have reached the end.
 * Each block's Group counts its pending records, and settle() runs the block's completion once,
 * after the count reaches zero and the block has closed. A completion runs either on a queued
 * zero-delay timer or from due_ at the end of tick().
 */
#include "platform/view/Animation.h"

#include <QColor>
#include <QEasingCurve>
#include <QRectF>
#include <QTransform>

#include <cmath>

namespace plat {

namespace {
// Scale along each axis, rotation in radians and translation of a transform.
struct Parts {
    double sx, sy, angle, dx, dy;
};
// A transform without shear as scale, rotation and translation, so that rotations animate
// along the circle rather than through a squashed matrix.
Parts decompose(const QTransform &t)
{
    Parts p;
    p.sx = std::hypot(t.m11(), t.m12());
    p.angle = std::atan2(t.m12(), t.m11());
    const double det = t.m11() * t.m22() - t.m12() * t.m21();
    // Dividing the determinant by sx keeps the sign of a reflection: scale(2, -3) gives m11 2, m22
    // -3, det -6, sx 2, sy -3. When the first row is zero, the second row's length is used and the
    // sign is lost.
    p.sy = p.sx != 0 ? det / p.sx : std::hypot(t.m21(), t.m22());
    p.dx = t.dx();
    p.dy = t.dy();
    return p;
}
QTransform compose(const Parts &p)
{
    const double c = std::cos(p.angle), s = std::sin(p.angle);
    // Rebuilds the matrix from rows (sx cos, sx sin) and (-sy sin, sy cos), so decompose() and
    // compose() round-trip a shear-free transform.
    return QTransform(p.sx * c, p.sx * s, -p.sy * s, p.sy * c, p.dx, p.dy);
}
double lerp(double a, double b, double t) { return a + (b - a) * t; }

double eased(unsigned options, double t)
{
    static const QEasingCurve inOut(QEasingCurve::InOutQuad), in(QEasingCurve::InQuad), out(QEasingCurve::OutQuad);
    // Only the curve bits of the options count; any value other than the three listed eases in and
    // out.
    switch (options & AnimationCurveMask) {
    case AnimationCurveEaseIn:
        return in.valueForProgress(t);
    case AnimationCurveEaseOut:
        return out.valueForProgress(t);
    case AnimationCurveLinear:
        return t;
    default:
        return inOut.valueForProgress(t);
    }
}
} // namespace

AnimationEngine &AnimationEngine::instance()
{
    static AnimationEngine *engine = new AnimationEngine; // lives for the whole run
    return *engine;
}

AnimationEngine::AnimationEngine()
{
    clock_.start();
    // The timer runs only while records exist: add() starts it and tick() stops it.
    timer_.setInterval(16);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

double AnimationEngine::now() const
{
    // For example, with base 2, speed 4 and 0.5 s of real time since the last restart, now() is
    // 4.0.
    return paused_ ? base_ : base_ + speed_ * double(clock_.nsecsElapsed()) / 1e9;
}

void AnimationEngine::setSpeed(double speed)
{
    // The clock goes on from where it is, so running animations do not jump.
    base_ = now();
    clock_.restart();
    paused_ = false;
    // A speed that is not positive is taken as 1, and setting the speed also ends a pause.
    speed_ = speed > 0 ? speed : 1.0;
}

void AnimationEngine::pause()
{
    base_ = now();
    paused_ = true;
}

void AnimationEngine::advance(double seconds)
{
    // Moves the clock only while it is paused and only forward, then ticks at once so records and
    // queued completions catch up.
    if (!paused_ || seconds <= 0)
        return;
    base_ += seconds;
    if (!records_.empty() || !due_.empty())
        tick();
}

const AnimationEngine::Context *AnimationEngine::current() const
{
    return stack_.empty() ? nullptr : &stack_.back();
}

QVariant AnimationEngine::interpolate(const QVariant &from, const QVariant &to, double t)
{
    // Dispatches on the type of `to`; a type it cannot blend keeps `from` until t reaches 1, then
    // snaps.
    switch (to.typeId()) {
    case QMetaType::Double:
        return lerp(from.toDouble(), to.toDouble(), t);
    case QMetaType::QPointF: {
        const QPointF a = from.toPointF(), b = to.toPointF();
        return QPointF(lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t));
    }
    case QMetaType::QRectF: {
        const QRectF a = from.toRectF(), b = to.toRectF();
        return QRectF(lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t), lerp(a.width(), b.width(), t),
                      lerp(a.height(), b.height(), t));
    }
    case QMetaType::QColor: {
        const QColor a = from.value<QColor>(), b = to.value<QColor>();
        QColor c;
        // A clear colour fades in with the target's hue, as premultiplied colours do.
        const QColor a2 = a.alpha() == 0 ? QColor(b.red(), b.green(), b.blue(), 0) : a;
        // Fading from transparent black to opaque red blends from red at alpha 0, so the midpoint
        // is half-transparent red rather than dark red.
        const QColor b2 = b.alpha() == 0 ? QColor(a.red(), a.green(), a.blue(), 0) : b;
        c.setRgbF(lerp(a2.redF(), b2.redF(), t), lerp(a2.greenF(), b2.greenF(), t), lerp(a2.blueF(), b2.blueF(), t),
                  lerp(a2.alphaF(), b2.alphaF(), t));
        return c;
    }
    case QMetaType::QTransform: {
        const Parts a = decompose(from.value<QTransform>()), b = decompose(to.value<QTransform>());
        double angle = b.angle;
        // Turn the short way round.
        while (angle - a.angle > M_PI)
            angle -= 2 * M_PI;
        while (angle - a.angle < -M_PI)
            angle += 2 * M_PI;
        return compose(Parts{lerp(a.sx, b.sx, t), lerp(a.sy, b.sy, t), lerp(a.angle, angle, t), lerp(a.dx, b.dx, t),
                             lerp(a.dy, b.dy, t)});
    }
    default:
        return t < 1 ? from : to;
    }
}

void AnimationEngine::add(const std::shared_ptr<View> &view, int prop, const QVariant &from, const QVariant &to)
{
    const Context *ctx = current();
    // With no open block or no view, nothing is recorded and the change shows at once.
    if (!ctx || !view)
        return;
    // A new animation of the same property replaces a running one; one from another block is
    // interrupted, one from the same block (set twice) is just superseded.
    for (auto it = records_.begin(); it != records_.end();) {
        if (it->view.get() == view.get() && it->prop == prop) {
            auto group = it->group;
            it = records_.erase(it);
            // An interrupted block settles with finished false. Within the same block the count
            // only drops back, because the new record adds it again below.
            if (group != ctx->group)
                settle(group, false, true);
            else
                --group->pending;
        } else {
            ++it;
        }
    }
    Record r{view, prop, from, to, now(), ctx->delay, ctx->duration, ctx->options, ctx->group};
    ++ctx->group->pending;
    records_.push_back(std::move(r));
    // The view shows `from` until the first tick, even during a delay.
    view->setPresentation(View::Prop(prop), from);
    if (!timer_.isActive())
        timer_.start();
}

void AnimationEngine::cancel(const View *view, int prop)
{
    // Records are collected first because setPresentation() and settle() may change records_ while
    // it is being walked.
    std::vector<Record> removed;
    for (auto it = records_.begin(); it != records_.end();) {
        if (it->view.get() == view && (prop < 0 || it->prop == prop)) {
            removed.push_back(std::move(*it));
            it = records_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto &r : removed) {
        r.view->setPresentation(View::Prop(r.prop), r.to);
        settle(r.group, false, true);
    }
}

bool AnimationEngine::isAnimating(const View *view) const
{
    for (const auto &r : records_)
        if (r.view.get() == view)
            return true;
    return false;
}

bool AnimationEngine::blocksInteraction(const View *view) const
{
    for (const auto &r : records_)
        if (r.view.get() == view && !(r.options & AnimationAllowUserInteraction))
            return true;
    return false;
}

void AnimationEngine::closeGroup(const std::shared_ptr<Group> &group)
{
    group->closed = true;
    // A block that started nothing, or whose animations are all done, completes now on a queued
    // turn.
    if (group->pending == 0)
        settle(group, group->finished, true);
}

// One animation of the group has ended. The completion runs when the last one has and the
// block has returned; `deferred` runs it on the next turn of the main loop.
void AnimationEngine::settle(const std::shared_ptr<Group> &group, bool finished, bool deferred)
{
    if (!finished)
        group->finished = false;
    if (group->pending > 0)
        --group->pending;
    // `ran` ensures a block's completion fires at most once.
    if (group->pending > 0 || !group->closed || group->ran)
        return;
    group->ran = true;
    if (!group->completion)
        return;
    auto completion = std::move(group->completion);
    group->completion = nullptr;
    const bool result = group->finished;
    if (deferred)
        QTimer::singleShot(0, this, [completion, result] { completion(result); });
    else
        due_.emplace_back(std::make_shared<Group>(Group{completion, 0, result, true, false}), result);
}

void AnimationEngine::tick()
{
    // One time sample for every record keeps animations of the same block in step.
    const double t = now();
    std::vector<Record> done;
    // Records may be added or removed by presentation updates; index carefully.
    for (size_t i = 0; i < records_.size();) {
        Record &r = records_[i];
        const double elapsed = t - r.start - r.delay;
        if (elapsed < 0) {
            ++i;
            continue;
        }
        // A zero duration finishes on the first tick after the delay; duration 0.3 at 0.15 s
        // elapsed gives p 0.5 before easing.
        const double p = r.duration > 0 ? std::min(1.0, elapsed / r.duration) : 1.0;
        if (p >= 1.0) {
            done.push_back(std::move(r));
            records_.erase(records_.begin() + long(i));
            continue;
        }
        r.view->setPresentation(View::Prop(r.prop), interpolate(r.from, r.to, eased(r.options, p)));
        ++i;
    }
    for (auto &r : done) {
        r.view->setPresentation(View::Prop(r.prop), r.to);
        settle(r.group, true, false);
    }
    if (records_.empty())
        timer_.stop();
    done.clear(); // releases the views before completions run
    // Completions may start or settle animations, which append to the fresh due_ rather than the
    // list being run.
    auto due = std::move(due_);
    due_.clear();
    for (auto &[group, finished] : due)
        group->completion(finished);
}

} // namespace plat
