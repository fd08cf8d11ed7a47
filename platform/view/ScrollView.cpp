/*
 * Scrolls content by moving the bounds origin, which is the content offset, in response to a
 * custom pan recogniser, wheel deltas and programmatic calls. Two kinds of motion share one
 * repeating Timer. One is an eased move to a fixed target, used for animations, paging and
 * bounce-back. The other is a free glide whose speed decays by decelerationRate_. Every offset
 * change goes through setContentOffset, which flashes the indicators during motion and then
 * notifies scroll observers and the delegate. Indicators are sized in layoutSubviews and faded by
 * delayed closures checked against a generation counter. The pan recogniser is attached lazily
 * once the view is owned by a shared_ptr.
 */
#include "platform/view/ScrollView.h"

#include "platform/core/Timer.h"
#include "platform/view/Animation.h"
#include "platform/view/Color.h"

#include <QLineF>

#include <cmath>

namespace plat {

namespace {
constexpr double kFrame = 1.0 / 60;
constexpr double kSettleDuration = 0.3;
// At 60 ticks a second, one tick per 1/60 s.
constexpr double kMinVelocity = 20;      // points per second below which a release does not glide
// Points per second beyond which a paging release moves to the next page in the fling direction
// instead of the nearest page.
constexpr double kPageFlickVelocity = 250;
constexpr double kIndicatorWidth = 2.5;

// For example, t = 0.5 gives 0.875, so most of the distance is covered early.
double easeOut(double t) { return 1 - (1 - t) * (1 - t) * (1 - t); }
} // namespace

// The scroll view's pan: reports the touch going down and up, and fails a drag along an axis
// the view cannot scroll so that other gestures (and the content) can have it.
class ScrollPanRecognizer : public PanGestureRecognizer {
public:
    explicit ScrollPanRecognizer(ScrollView *owner) : owner_(owner) {}
    void touchesBegan(const std::vector<Touch> &touches) override
    {
        PanGestureRecognizer::touchesBegan(touches);
        // The start point is recorded after the base class has handled the touch, for measuring
        // movement later.
        start_ = lastTouch_.location;
        // touchDown and touchUp fire only when the recogniser is attached to its owner.
        if (auto v = view(); v && v.get() == owner_)
            owner_->touchDown();
    }
    void touchesMoved(const std::vector<Touch> &touches) override
    {
        if (state() == Possible && !touches.empty()) {
            const QPointF d = touches.front().location - start_;
            // Once the touch has moved 10 points, the dominant axis is judged on every move while
            // the recogniser is still Possible.
            if (std::hypot(d.x(), d.y()) >= 10) {
                const bool horizontal = std::abs(d.x()) > std::abs(d.y());
                if (horizontal ? !owner_->canScrollHorizontally() : !owner_->canScrollVertically()) {
                    // This calls the grandparent's touchesMoved, skipping the pan's own tracking,
                    // before the recogniser fails.
                    GestureRecognizer::touchesMoved(touches);
                    setState(Failed);
                    return;
                }
            }
        }
        PanGestureRecognizer::touchesMoved(touches);
    }
    void touchesEnded(const std::vector<Touch> &touches) override
    {
        // tracking_ is cleared after the base class has processed the end, on both end and cancel.
        PanGestureRecognizer::touchesEnded(touches);
        if (auto v = view(); v && v.get() == owner_)
            owner_->touchUp();
    }
    void touchesCancelled(const std::vector<Touch> &touches) override
    {
        PanGestureRecognizer::touchesCancelled(touches);
        if (auto v = view(); v && v.get() == owner_)
            owner_->touchUp();
    }

private:
    ScrollView *owner_; // the view owns this recogniser
    QPointF start_;
};

ScrollView::ScrollView() : ScrollView(QRectF()) {}

ScrollView::ScrollView(const QRectF &frame) : View(frame)
{
    setClipsToBounds(true);
    pan_ = std::make_shared<ScrollPanRecognizer>(this);
    // The handler casts to PanGestureRecogniser; pan_ is the only recogniser given this target.
    pan_->addTarget([this](GestureRecognizer &g) { handlePan(static_cast<PanGestureRecognizer &>(g)); });
    // The recogniser is added once the view is shared (addGestureRecognizer needs weak_from_this).
    hIndicator_ = std::make_shared<View>();
    vIndicator_ = std::make_shared<View>();
    // Both indicators are translucent black, rounded and untouchable, and they start invisible.
    for (auto &ind : {hIndicator_, vIndicator_}) {
        ind->setBackgroundColor(Color::rgb(0, 0, 0, 0.35));
        ind->layer().setCornerRadius(kIndicatorWidth / 2);
        ind->setUserInteractionEnabled(false);
        ind->setAlpha(0);
    }
}

ScrollView::~ScrollView()
{
    // Invalidating stops the repeating timer from calling tick on a destroyed view.
    if (timer_)
        timer_->invalidate();
}

void ScrollView::setContentSize(const QSizeF &size)
{
    // Negative sizes become 0; an unchanged size returns without notifying anyone.
    const QSizeF s(std::max(0.0, size.width()), std::max(0.0, size.height()));
    if (s == contentSize_)
        return;
    contentSize_ = s;
    setNeedsLayout();
    // Observers see the new size before any offset correction.
    notifyScrollObservers();
    // Content that got shorter than the offset (a reload with fewer rows) comes back into view,
    // unless a finger or a motion holds the offset.
    if (!dragging_ && !tracking_ && motion_ == Motion::None) {
        const QPointF off = contentOffset(), hi = maximumContentOffset();
        // Only the upper end is clamped: with a maximum y of 400, an offset y of 900 becomes 400.
        const QPointF in(std::min(off.x(), hi.x()), std::min(off.y(), hi.y()));
        if (in != off)
            setContentOffset(in);
    }
}

void ScrollView::setContentInset(const EdgeInsets &insets)
{
    contentInset_ = insets;
    setNeedsLayout();
}

void ScrollView::setScrollEnabled(bool enabled)
{
    scrollEnabled_ = enabled;
    pan_->setEnabled(enabled);
}

// For example, a top inset of 64 allows an offset y of -64.
QPointF ScrollView::minimumContentOffset() const { return QPointF(-contentInset_.left, -contentInset_.top); }

QPointF ScrollView::maximumContentOffset() const
{
    const QSizeF b = bounds().size();
    const QPointF min = minimumContentOffset();
    // The maximum is never below the minimum. For example, content height 1000 with bounds height
    // 568 gives 432, and content shorter than the bounds gives the minimum.
    return QPointF(std::max(min.x(), contentSize_.width() + contentInset_.right - b.width()),
                   std::max(min.y(), contentSize_.height() + contentInset_.bottom - b.height()));
}

bool ScrollView::canScrollHorizontally() const
{
    // Scrollable when content plus insets exceed the bounds, or when bouncing on that axis is
    // forced.
    return alwaysBounceHorizontal_ || contentSize_.width() + contentInset_.left + contentInset_.right > bounds().width();
}

bool ScrollView::canScrollVertically() const
{
    return alwaysBounceVertical_ || contentSize_.height() + contentInset_.top + contentInset_.bottom > bounds().height();
}

QPointF ScrollView::clampOffset(const QPointF &p) const
{
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    return QPointF(std::clamp(p.x(), lo.x(), hi.x()), std::clamp(p.y(), lo.y(), hi.y()));
}

void ScrollView::setContentOffset(const QPointF &offset)
{
    // Non-finite offsets are ignored, and an unchanged offset returns before any notification.
    if (!std::isfinite(offset.x()) || !std::isfinite(offset.y()))
        return;
    if (offset == contentOffset())
        return;
    auto self = weak_from_this().lock(); // the delegate may drop its last owner
    if (pan_->view().get() != this && self)
        addGestureRecognizer(pan_);
    // The content offset is the bounds origin; subviews move by bounds translation.
    setBounds(QRectF(offset, bounds().size()));
    setNeedsLayout();
    // The indicators show while the content moves under a finger or on its own, and fade once it
    // stops; an offset set in one step (a reload, the bars' insets) shows nothing.
    if (dragging_ || motion_ != Motion::None)
        flashScrollIndicators();
    contentOffsetChanged();
    notifyScrollObservers();
    // The delegate is told last; self keeps the view alive if it drops its owner.
    if (auto d = delegate_.lock())
        d->scrollViewDidScroll(*this);
}

int ScrollView::addScrollObserver(ScrollObserver observer)
{
    // Ids start at 1 and only increase, so a removed id is not handed out again.
    observers_.emplace_back(++nextObserverId_, std::move(observer));
    return nextObserverId_;
}

void ScrollView::removeScrollObserver(int id)
{
    std::erase_if(observers_, [id](const auto &entry) { return entry.first == id; });
}

void ScrollView::notifyScrollObservers()
{
    if (observers_.empty())
        return;
    const auto observers = observers_; // an observer may add or remove observers
    for (const auto &[id, observer] : observers)
        if (observer)
            observer(*this);
}

void ScrollView::setContentOffset(const QPointF &offset, bool animated)
{
    if (!animated) {
        // A non-animated set cancels any glide or animation first.
        stopMotion();
        setContentOffset(offset);
        return;
    }
    // An animated set is an eased 0.3 s move through tick.
    startMotion(Motion::Animating, offset, kSettleDuration);
}

void ScrollView::scrollRectToVisible(const QRectF &rect, bool animated)
{
    // The visible area is the bounds minus the content insets, in content coordinates.
    const QRectF visible = insetRect(bounds(), contentInset_);
    QPointF off = contentOffset();
    // A rect wider than the visible area, or left of it, is aligned to the left edge; otherwise
    // one past the right edge is aligned to the right. For example, a visible x range of 0 to 320
    // and a rect from 300 to 360 add 40.
    if (rect.width() >= visible.width() || rect.left() < visible.left())
        off.rx() += rect.left() - visible.left();
    else if (rect.right() > visible.right())
        off.rx() += rect.right() - visible.right();
    if (rect.height() >= visible.height() || rect.top() < visible.top())
        off.ry() += rect.top() - visible.top();
    else if (rect.bottom() > visible.bottom())
        off.ry() += rect.bottom() - visible.bottom();
    // The offset is clamped, and nothing moves when the rect is already in view.
    off = clampOffset(off);
    if (off != contentOffset())
        setContentOffset(off, animated);
}

// --- touches -------------------------------------------------------------------------------

void ScrollView::touchDown()
{
    // tracking_ stays true until touchUp.
    tracking_ = true;
    // A touch stops the content where it is.
    if (motion_ == Motion::Decelerating && !paging_)
        stopMotion();
}

void ScrollView::touchUp() { tracking_ = false; }

void ScrollView::handlePan(PanGestureRecognizer &pan)
{
    // Keeps the view alive across the delegate calls below.
    auto self = shared_from_this();
    switch (pan.state()) {
    case GestureRecognizer::Began:
        // Any glide or animation stops as the drag begins.
        stopMotion();
        pan.setTranslation(QPointF(), nullptr); // follow from here, without a jump of the slop
        dragging_ = true;
        // Each later translation is applied to this offset.
        dragStart_ = contentOffset();
        willBeginDragging();
        if (auto d = delegate_.lock())
            d->scrollViewWillBeginDragging(*this);
        break;
    case GestureRecognizer::Changed: {
        if (!dragging_)
            return;
        const QPointF t = pan.translationInView(nullptr);
        QPointF target = dragStart_;
        // An axis that cannot scroll ignores the finger on that axis.
        if (canScrollHorizontally())
            target.rx() -= t.x();
        if (canScrollVertically())
            target.ry() -= t.y();
        const QPointF clamped = clampOffset(target);
        // Past an edge the content follows at half the finger's pace.
        if (bounces_)
            target = clamped + (target - clamped) * 0.5;
        else
            target = clamped;
        setContentOffset(target);
        break;
    }
    case GestureRecognizer::Ended:
    case GestureRecognizer::Cancelled: {
        if (!dragging_)
            return;
        dragging_ = false;
        // The velocity is negated because the offset moves opposite to the finger; a cancelled
        // drag glides nowhere.
        QPointF v = pan.state() == GestureRecognizer::Ended ? -pan.velocityInView(nullptr) : QPointF();
        if (!canScrollHorizontally())
            v.setX(0);
        if (!canScrollVertically())
            v.setY(0);
        // Observers learn that dragging has ended before any motion starts.
        notifyScrollObservers();
        const QPointF here = contentOffset();
        bool decelerate = false;
        if (paging_) {
            // With paging, the delegate hears whether a move to the page target follows.
            const QPointF target = pageTarget(v);
            decelerate = target != here;
            if (auto d = delegate_.lock())
                d->scrollViewDidEndDragging(*this, decelerate);
            if (decelerate)
                startMotion(Motion::Decelerating, target, kSettleDuration);
        } else if (clampOffset(here) != here) {
            decelerate = true;
            if (auto d = delegate_.lock())
                d->scrollViewDidEndDragging(*this, true);
            startMotion(Motion::Decelerating, clampOffset(here), kSettleDuration);
        } else if (std::hypot(v.x(), v.y()) > kMinVelocity) {
            decelerate = true;
            if (auto d = delegate_.lock())
                d->scrollViewDidEndDragging(*this, true);
            startDeceleration(v);
        } else if (auto d = delegate_.lock()) {
            d->scrollViewDidEndDragging(*this, false);
        }
        // With no motion to follow, the indicators fade now; otherwise stopMotion fades them when
        // the motion ends.
        if (!decelerate)
            hideIndicatorsLater();
        break;
    }
    default:
        break;
    }
}

QPointF ScrollView::pageTarget(const QPointF &velocity) const
{
    const QSizeF page = bounds().size();
    const QPointF here = contentOffset();
    auto axis = [](double offset, double size, double v, double lo, double hi) {
        if (size <= 0)
            return offset;
        // For example, width 320 and offset 400 give an index of 1.25: a velocity of 300 goes to
        // 640, -300 to 320, and a slow release to 320. The 1e-6 keeps a page already reached from
        // being skipped.
        double index = offset / size;
        if (v > kPageFlickVelocity)
            index = std::ceil(index - 1e-6);
        else if (v < -kPageFlickVelocity)
            index = std::floor(index + 1e-6);
        else
            index = std::round(index);
        // The lower bound uses min(lo, hi) so the clamp range stays ordered.
        return std::clamp(index * size, std::min(lo, hi), hi);
    };
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    return QPointF(axis(here.x(), page.width(), velocity.x(), lo.x(), hi.x()),
                   axis(here.y(), page.height(), velocity.y(), lo.y(), hi.y()));
}

void ScrollView::wheelScrolled(const QPointF &delta)
{
    // A disabled view, or one being dragged, hands the event to View::wheelScrolled.
    if (!scrollEnabled_ || dragging_) {
        View::wheelScrolled(delta);
        return;
    }
    auto self = shared_from_this();
    QPointF d = delta;
    if (!canScrollHorizontally())
        d.setX(0);
    if (!canScrollVertically())
        d.setY(0);
    if (paging_) {
        // One page per wheel step, in its direction.
        const QSizeF page = bounds().size();
        // During a motion the base is its target, so rapid wheel steps add up pages.
        const QPointF base = motion_ != Motion::None ? animTo_ : contentOffset();
        QPointF target = base;
        if (d.x() != 0)
            target.rx() = (std::round(base.x() / std::max(1.0, page.width())) + (d.x() > 0 ? -1 : 1)) * page.width();
        if (d.y() != 0)
            target.ry() = (std::round(base.y() / std::max(1.0, page.height())) + (d.y() > 0 ? -1 : 1)) * page.height();
        target = clampOffset(target);
        if (target == base) {
            View::wheelScrolled(delta);
            return;
        }
        startMotion(Motion::Decelerating, target, kSettleDuration);
        return;
    }
    const QPointF from = contentOffset();
    // The offset moves against the delta: a d.y of 30 lowers the offset y by 30.
    const QPointF target = clampOffset(from - d);
    if (target == from) {
        View::wheelScrolled(delta); // at the edge: an outer scroll view may move
        return;
    }
    stopMotion();
    setContentOffset(target);
    // No drag or motion is active, so setContentOffset did not show the indicators and this call
    // does.
    flashScrollIndicators();
}

// --- motion --------------------------------------------------------------------------------

void ScrollView::ensureTimer()
{
    // One timer serves successive motions until stopMotion drops it.
    if (timer_ && timer_->isValid())
        return;
    auto self = sharedSelf(this);
    timer_ = Timer::scheduledTimer<ScrollView>(kFrame, self, [](ScrollView &v, Timer &) { v.tick(); }, true);
}

void ScrollView::startMotion(Motion motion, const QPointF &target, double duration)
{
    if (!weak_from_this().lock()) { // not shared yet: no timer can hold us
        setContentOffset(target);
        return;
    }
    motion_ = motion;
    animFrom_ = contentOffset();
    animTo_ = target;
    animStart_ = AnimationEngine::instance().now();
    animDuration_ = duration;
    // A positive animDuration_ and cleared velocity select the eased path in tick.
    velocity_ = {};
    ensureTimer();
}

void ScrollView::startDeceleration(const QPointF &velocity)
{
    motion_ = Motion::Decelerating;
    velocity_ = velocity;
    animDuration_ = 0; // free glide
    // The glide measures elapsed time from here.
    lastTick_ = AnimationEngine::instance().now();
    ensureTimer();
}

void ScrollView::stopMotion()
{
    // Records whether a motion was active, so only a real stop fades the indicators.
    const bool moved = motion_ != Motion::None;
    motion_ = Motion::None;
    velocity_ = {};
    if (timer_) {
        timer_->invalidate();
        // The timer is dropped; ensureTimer schedules a new one for the next motion.
        timer_.reset();
    }
    // However the motion ended (at its target, under a touch, by an offset set in one step), the
    // indicators fade.
    if (moved)
        hideIndicatorsLater();
}

void ScrollView::tick()
{
    auto self = shared_from_this();
    const double now = AnimationEngine::instance().now();
    if (motion_ == Motion::None) {
        // A stray tick with no motion just shuts the timer down.
        stopMotion();
        return;
    }
    if (animDuration_ > 0) { // moving to a fixed target
        const double t = std::clamp((now - animStart_) / animDuration_, 0.0, 1.0);
        setContentOffset(animFrom_ + (animTo_ - animFrom_) * easeOut(t));
        // For example, halfway through the duration the offset has covered 87.5% of the way.
        if (t >= 1)
            finishMotion();
        return;
    }
    // Gliding: speed decays by decelerationRate per millisecond. The step is the exact distance
    // of that decay over the time since the last tick, so a glide ends on the clock however late
    // the ticks come.
    const double dt = std::max(now - lastTick_, 0.0);
    lastTick_ = now;
    // With a rate of 0.998, decay is about 2.002 per second.
    const double decay = -1000 * std::log(decelerationRate_); // per second
    const QPointF before = velocity_;
    velocity_ *= std::exp(-decay * dt);
    // This is the integral of v·e^(-kt) over dt. For example, v = 1000 and dt = 1/60 leave v ≈
    // 967.2, and the step is about 32.8 / 2.002 ≈ 16.4 points.
    const QPointF step = (before - velocity_) / decay; // the rate is kept below 1
    QPointF next = contentOffset() + step;
    const QPointF clamped = clampOffset(next);
    // The glide has overshot an edge: with bouncing, it lands past the edge and then springs back.
    if (clamped != next) {
        if (bounces_) {
            // Past the edge: come back to it.
            setContentOffset(next);
            startMotion(Motion::Decelerating, clamped, kSettleDuration);
            return;
        }
        next = clamped;
        // Without bouncing, an axis that hits its edge loses its velocity.
        if (clamped.x() != contentOffset().x() + step.x())
            velocity_.setX(0);
        if (clamped.y() != contentOffset().y() + step.y())
            velocity_.setY(0);
    }
    setContentOffset(next);
    // The glide ends once speed drops below 10 points a second.
    if (std::hypot(velocity_.x(), velocity_.y()) < kMinVelocity / 2)
        finishMotion();
}

void ScrollView::finishMotion()
{
    // The motion kind is kept before stopMotion clears it, so the delegate hears which kind ended;
    // Motion::None reports nothing.
    const Motion was = motion_;
    stopMotion();
    auto d = delegate_.lock();
    if (!d)
        return;
    if (was == Motion::Decelerating)
        d->scrollViewDidEndDecelerating(*this);
    else if (was == Motion::Animating)
        d->scrollViewDidEndScrollingAnimation(*this);
}

// --- indicators ----------------------------------------------------------------------------

void ScrollView::flashScrollIndicators()
{
    showIndicators();
    hideIndicatorsLater();
}

void ScrollView::showIndicators()
{
    // Bumping the generation cancels any fade already scheduled.
    ++indicatorGeneration_;
    for (auto &ind : {hIndicator_, vIndicator_}) {
        // An indicator is added on first show, or brought to front if other subviews were added
        // after it.
        if (ind->superview().get() != this)
            addSubview(ind);
        else if (subviews().back() != ind)
            bringSubviewToFront(ind);
        // The indicator appears at once even inside an animation block.
        performWithoutAnimation([&] { ind->setAlpha(1); });
    }
    setNeedsLayout();
}

void ScrollView::hideIndicatorsLater()
{
    // Only the most recent call's fade can run: 0.4 s later, it fades over 0.25 s.
    const int generation = ++indicatorGeneration_;
    std::weak_ptr<View> weak = weak_from_this();
    auto hide = [weak, generation] {
        auto self = std::static_pointer_cast<ScrollView>(weak.lock());
        // The fade is skipped if the view is gone or a newer show or hide has happened.
        if (!self || self->indicatorGeneration_ != generation || self->dragging_)
            return; // a drag's end fades them
        View::animate(0.25, [&] {
            self->hIndicator_->setAlpha(0);
            self->vIndicator_->setAlpha(0);
        });
    };
    // Only a shared view can be referenced weakly, so no fade is scheduled before then.
    if (weak.lock())
        Timer::scheduledTimer(0.4, false, [hide](Timer &) { hide(); });
}

void ScrollView::layoutSubviews()
{
    // The pan is attached on the first layout once the view is shared.
    if (pan_->view().get() != this && weak_from_this().lock())
        addGestureRecognizer(pan_);
    const QRectF b = bounds();
    const EdgeInsets &ii = indicatorInsets_;
    const QRectF area = insetRect(b, ii);
    const double extraW = contentSize_.width() + contentInset_.left + contentInset_.right;
    const double extraH = contentSize_.height() + contentInset_.top + contentInset_.bottom;
    // Content that fits between the bars has no indicator, even while a refresh strip's inset
    // (which leaves the indicator insets alone) lets it move.
    const bool showV = showsV_ && extraH > b.height() && contentSize_.height() > area.height() && area.height() > 10;
    const bool showH = showsH_ && extraW > b.width() && contentSize_.width() > area.width() && area.width() > 10;
    if (showV) {
        // The track leaves room for the other indicator when both show, plus 2 points at each end.
        const double track = area.height() - (showH ? kIndicatorWidth + 2 : 0) - 4;
        // The length is proportional to the visible fraction, with a minimum of 7. For example, a
        // track of 564 with bounds 568 and extraH 1136 gives 282.
        const double len = std::max(7.0, track * b.height() / extraH);
        const double range = extraH - b.height();
        // The offset is measured from its minimum, so the top gives 0. For example, top 284 with a
        // range of 568 gives 0.5, and y = 2 + 0.5 × 282 = 143.
        const double frac = range > 0 ? std::clamp((b.top() + contentInset_.top) / range, 0.0, 1.0) : 0;
        // The vertical indicator sits 1 point inside the right edge of the indicator area.
        vIndicator_->setFrame(QRectF(area.right() - kIndicatorWidth - 1, area.top() + 2 + frac * (track - len),
                                     kIndicatorWidth, len));
    }
    vIndicator_->setHidden(!showV);
    if (showH) {
        const double track = area.width() - (showV ? kIndicatorWidth + 2 : 0) - 4;
        const double len = std::max(7.0, track * b.width() / extraW);
        const double range = extraW - b.width();
        const double frac = range > 0 ? std::clamp((b.left() + contentInset_.left) / range, 0.0, 1.0) : 0;
        // The horizontal indicator is placed the same way, 1 point above the bottom of the area.
        hIndicator_->setFrame(QRectF(area.left() + 2 + frac * (track - len), area.bottom() - kIndicatorWidth - 1,
                                     len, kIndicatorWidth));
    }
    hIndicator_->setHidden(!showH);
}

} // namespace plat

namespace plat {

void ScrollView::setAutomaticContentInsets(const EdgeInsets &insets)
{
    // The first call always applies the insets and snaps to the top.
    const bool first = !hasAutomaticInsets_;
    const EdgeInsets old = automaticInsets_;
    if (!first && old == insets)
        return;
    // Only the change in automatic insets is added, so other parts of the insets survive. For
    // example, an old top of 64, a new top of 88 and a content inset top of 70 give 94.
    const auto shift = [&](EdgeInsets e) {
        e.top += insets.top - old.top;
        e.left += insets.left - old.left;
        e.bottom += insets.bottom - old.bottom;
        e.right += insets.right - old.right;
        return e;
    };
    // atTop is judged before the insets change, so a view resting at the top stays pinned to the
    // new top.
    const bool atTop = contentOffset().y() == -contentInset_.top;
    automaticInsets_ = insets;
    hasAutomaticInsets_ = true;
    setContentInset(shift(contentInset_));
    setScrollIndicatorInsets(shift(indicatorInsets_));
    if (first || atTop)
        setContentOffset(QPointF(contentOffset().x(), -contentInset_.top));
}

} // namespace plat
