/*
 * Shows at most one child page controller at a time and replaces it either at once or by sliding
 * the new page in from one edge while the old page slides out the other. viewDidLoad installs two
 * swipe recognisers. Each one calls turn, which asks the weakly held data source for the
 * neighbouring page and passes it to setViewControllers. setViewControllers adopts the new child
 * and sets page_ straight away. Removing the old child and ending the appearance transitions wait
 * in a finish closure, which runs immediately or when the slide completes. While a slide runs,
 * turning_ blocks both entry points.
 */
#include "platform/view/PageViewController.h"

#include "platform/view/GestureRecognizer.h"

namespace plat {

namespace {
constexpr double kTurnDuration = 0.3;
} // namespace

PageViewController::PageViewController(PageViewControllerTransitionStyle style,
                                       PageViewControllerNavigationOrientation orientation)
    : style_(style), orientation_(orientation)
{
}

std::vector<ViewControllerPtr> PageViewController::viewControllers() const
{
    // page_ stays null until the first successful setViewControllers, so the result has either one
    // element or none.
    return page_ ? std::vector<ViewControllerPtr>{page_} : std::vector<ViewControllerPtr>{};
}

// Reports the same single page, so appearance calls forwarded by the base class reach only the
// page shown.
std::vector<ViewControllerPtr> PageViewController::visibleChildren() const { return viewControllers(); }

void PageViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    const bool horizontal = orientation_ == PageViewControllerNavigationOrientation::Horizontal;
    // The recogniser closures hold only a weak reference, so a swipe that arrives after the
    // controller is gone does nothing.
    auto weak = weakSelf(this);
    const auto add = [&](unsigned direction, PageViewControllerNavigationDirection turn) {
        auto swipe = std::make_shared<SwipeGestureRecognizer>([weak, turn](GestureRecognizer &) {
            if (auto self = weak.lock())
                self->turn(turn);
        });
        swipe->setDirection(direction);
        view()->addGestureRecognizer(swipe);
    };
    // Horizontal: a swipe left goes forward and a swipe right goes back. Vertical: a swipe up goes
    // forward and a swipe down goes back.
    add(horizontal ? SwipeGestureRecognizer::Left : SwipeGestureRecognizer::Up, PageViewControllerNavigationDirection::Forward);
    add(horizontal ? SwipeGestureRecognizer::Right : SwipeGestureRecognizer::Down, PageViewControllerNavigationDirection::Reverse);
}

void PageViewController::turn(PageViewControllerNavigationDirection direction)
{
    auto source = dataSource();
    // A swipe during a slide is dropped rather than queued.
    if (!source || !page_ || turning_)
        return;
    ViewControllerPtr next = direction == PageViewControllerNavigationDirection::Forward
                                 ? source->viewControllerAfterViewController(*this, *page_)
                                 : source->viewControllerBeforeViewController(*this, *page_);
    // A data source that returns the current page causes no turn; a turn always asks for
    // animation, but it only slides when the view is in a window.
    if (next && next != page_)
        setViewControllers({next}, direction, true);
}

void PageViewController::setViewControllers(const std::vector<ViewControllerPtr> &controllers,
                                            PageViewControllerNavigationDirection direction, bool animated,
                                            std::function<void(bool)> completion)
{
    ViewControllerPtr next = controllers.empty() ? nullptr : controllers.front();
    // Only the first controller counts. The completion gets true only when that page is already
    // shown; an empty or null request, or one made during a slide, gets false.
    if (!next || next == page_ || turning_) {
        if (completion)
            completion(next && next == page_);
        return;
    }
    const QRectF bounds = view()->bounds();
    ViewControllerPtr old = page_;
    // page_ changes before any animation, so viewControllers reports the new page at once.
    page_ = next;
    addChildViewController(next);
    auto nextView = next->view();
    nextView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    const bool horizontal = orientation_ == PageViewControllerNavigationOrientation::Horizontal;
    const double sign = direction == PageViewControllerNavigationDirection::Forward ? 1 : -1;
    // For example, a forward horizontal turn in bounds 320 wide gives a step of (320, 0): the new
    // view starts just right of the bounds and the old view ends at x = -320. A reverse turn
    // mirrors this.
    const QPointF step = horizontal ? QPointF(sign * bounds.width(), 0) : QPointF(0, sign * bounds.height());
    // Sliding needs a previous page and a window; otherwise the new view is placed directly in the
    // bounds.
    const bool slide = animated && old && view()->window();
    nextView->setFrame(slide ? bounds.translated(step) : bounds);
    view()->addSubview(nextView);

    // Appearance transitions run only while this controller is visible; shown is captured so that
    // finish ends exactly the transitions begun here.
    const bool shown = isVisible();
    if (shown) {
        if (old)
            old->beginAppearanceTransition(false, slide);
        next->beginAppearanceTransition(true, slide);
    }
    // Only a slide sets turning_; the non-sliding path finishes synchronously below.
    turning_ = slide;
    // The strong reference keeps the controller alive until the animation's completion runs
    // finish.
    auto self = sharedSelf(this);
    auto finish = [self, old, next, shown, completion](bool) {
        self->turning_ = false;
        // The old page is torn down only if it has not become the shown page again by the time
        // finish runs.
        if (old && old != self->page_) {
            // Checking isViewLoaded avoids loading the old page's view just to remove it.
            if (old->isViewLoaded())
                old->view()->removeFromSuperview();
            old->removeFromParentViewController();
        }
        if (shown) {
            if (old)
                old->endAppearanceTransition();
            next->endAppearanceTransition();
        }
        // The completion always gets true; the flag passed in by the animation is ignored.
        if (completion)
            completion(true);
    };
    if (!slide) {
        finish(true);
        return;
    }
    // old is non-null here because a slide requires a previous page.
    auto oldView = old->view();
    View::animate(kTurnDuration, 0, AnimationCurveEaseInOut,
                  [&] {
                      oldView->setFrame(bounds.translated(-step));
                      nextView->setFrame(bounds);
                  },
                  std::move(finish));
}

} // namespace plat
