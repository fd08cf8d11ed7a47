#pragma once

#include "platform/view/ContentInsetAdjusting.h"

#include "platform/view/GestureRecognizer.h"
#include "platform/view/View.h"

#include <QSizeF>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace plat {

class ScrollView;
class Timer;

// What a scroll view tells its delegate. Every operation is optional: the base versions do
// nothing. Delegates (of scroll views, tables and collections) are classes with virtual no-op
// operations that the view holds weakly (std::weak_ptr), as the phone holds its delegates; the
// view checks that the delegate still exists before each call.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView &scrollView) { (void)scrollView; }
    virtual void scrollViewWillBeginDragging(ScrollView &scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndDragging(ScrollView &scrollView, bool willDecelerate)
    {
        (void)scrollView;
        (void)willDecelerate;
    }
    virtual void scrollViewDidEndDecelerating(ScrollView &scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndScrollingAnimation(ScrollView &scrollView) { (void)scrollView; }
};

// A view whose bounds origin (the content offset) moves over a content area of contentSize,
// by dragging (a pan with deceleration after release, rubber-banding past the edges when
// `bounces`), the mouse wheel, or code. Offsets run from (-inset.left, -inset.top) to
// (contentSize + inset.right/bottom - bounds size). With pagingEnabled a release settles on a
// multiple of the bounds size. Clips to its bounds.
//
// Touches on the content still work: the pan begins only after 10 points of movement in a
// direction the view can scroll, and then cancels the touched view's touches (a button inside
// gets touchesCancelled, a table row is not selected). A drag along an axis it cannot scroll
// fails the pan, so a horizontal pager inside a vertical list (or a swipe on a row) still works.
class ScrollView : public View, public ContentInsetAdjusting {
public:
    ScrollView();
    explicit ScrollView(const QRectF &frame);
    ~ScrollView() override;

    QSizeF contentSize() const { return contentSize_; }
    void setContentSize(const QSizeF &size);
    QPointF contentOffset() const { return bounds().topLeft(); }
    void setContentOffset(const QPointF &offset);
    // Animated: moves over 0.3 s and then calls scrollViewDidEndScrollingAnimation.
    void setContentOffset(const QPointF &offset, bool animated);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets &insets);
    EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(const EdgeInsets &insets) { indicatorInsets_ = insets; setNeedsLayout(); }

    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool paging) { paging_ = paging; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    bool showsHorizontalScrollIndicator() const { return showsH_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsH_ = shows; setNeedsLayout(); }
    bool showsVerticalScrollIndicator() const { return showsV_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsV_ = shows; setNeedsLayout(); }
    // The fraction of speed kept per millisecond while decelerating (0.998 normal, 0.99 fast).
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double rate) { decelerationRate_ = std::clamp(rate, 0.5, 0.9999); }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ScrollViewDelegate> &delegate) { delegate_ = delegate; }

    // Scrolls the least needed to show `rect` (content coordinates); nothing when it is shown.
    void scrollRectToVisible(const QRectF &rect, bool animated);
    // A touch is down in the view (it may not have moved yet).
    bool isTracking() const { return tracking_; }
    // The user is dragging the content.
    bool isDragging() const { return dragging_; }
    // The content moves on after a release (including settling on a page or back from an edge).
    bool isDecelerating() const { return motion_ == Motion::Decelerating; }
    std::shared_ptr<PanGestureRecognizer> panGestureRecognizer() const { return pan_; }
    void flashScrollIndicators();

    // The range of content offsets (the rubber band goes beyond it while dragging).
    // Observers besides the delegate (pull-to-refresh views): called after every change of the
    // offset or the content size, and when a drag ends (isDragging() already false) before the view settles, so that
    // an observer may change the content inset the view settles into. Returns an id for removal.
    using ScrollObserver = std::function<void(ScrollView &)>;
    int addScrollObserver(ScrollObserver observer);
    void removeScrollObserver(int id);

    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;
    // Whether a drag along the axis moves the content (content larger than the view, or always bouncing).
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;

    void wheelScrolled(const QPointF &delta) override;
    // The bars' heights from the screen's controller: the change from the last call is added to
    // the content and indicator insets; the first call scrolls an untouched view to show the top.
    void setAutomaticContentInsets(const EdgeInsets &insets) override;
    void layoutSubviews() override;

protected:
    // Called on every change of the offset, before the delegate's scrollViewDidScroll.
    virtual void contentOffsetChanged() {}
    virtual void willBeginDragging() {}
    QPointF clampOffset(const QPointF &offset) const;

private:
    friend class ScrollPanRecognizer;
    enum class Motion { None, Decelerating, Animating };
    void handlePan(PanGestureRecognizer &pan);
    void touchDown();
    void touchUp();
    QPointF pageTarget(const QPointF &velocity) const;
    void startMotion(Motion motion, const QPointF &target, double duration);
    void startDeceleration(const QPointF &velocity);
    void stopMotion();
    void tick();
    void finishMotion();
    void showIndicators();
    void hideIndicatorsLater();
    void ensureTimer();
    void notifyScrollObservers();

    QSizeF contentSize_;
    EdgeInsets contentInset_;
    EdgeInsets indicatorInsets_;
    EdgeInsets automaticInsets_;
    bool hasAutomaticInsets_ = false;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<View> hIndicator_, vIndicator_;
    std::shared_ptr<Timer> timer_;
    QPointF dragStart_;
    QPointF velocity_;
    QPointF animFrom_, animTo_;
    double animStart_ = 0, animDuration_ = 0, lastTick_ = 0;
    double decelerationRate_ = 0.998;
    int indicatorGeneration_ = 0;
    Motion motion_ = Motion::None;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool paging_ = false;
    bool scrollEnabled_ = true;
    bool showsH_ = true;
    bool showsV_ = true;
    bool tracking_ = false;
    bool dragging_ = false;
    std::vector<std::pair<int, ScrollObserver>> observers_;
    int nextObserverId_ = 0;
};

} // namespace plat
