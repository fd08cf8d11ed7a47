/*
 * Implements the navigation stack. Each push, pop or replacement first updates stack_, adopting
 * new controllers and collecting the ones to release, then calls transition. transition lays out
 * the new top, refreshes the bar and tab bar, and either finishes at once or slides the two views
 * while storing the closing work in pendingFinish_. runFinish runs that work only for the current
 * animation generation, and finishTransition forces it early so that a new stack change never
 * overlaps an old slide. The edge pan moves the same views by hand and settles through the same
 * pendingFinish_ mechanism.
 */
#include "platform/view/NavigationController.h"

#include "platform/view/Application.h"
#include "platform/view/TabBarController.h"

#include <QDebug>

#include <algorithm>

namespace plat {

namespace {
constexpr double kPushDuration = 0.3;
constexpr double kEdgeWidth = 20;
// On a view 375 wide, the screen under a pushed one ends at x -112.5.
constexpr double kUnderShift = 0.3; // how far (of the width) the screen under a pushed one moves

// A pan that only starts within 20 points of its view's left edge, and only when the owner
// allows (a stack deeper than one, no transition running). These checks are the recogniser's
// own, so clearing its delegate hooks keeps them.
class EdgePanGestureRecognizer : public PanGestureRecognizer {
public:
    // Asked at touch-down; when it is set and returns false, the recogniser fails before it can
    // begin.
    std::function<bool()> canStart;

    void touchesBegan(const std::vector<Touch> &touches) override
    {
        // The base class tracks the touch first; for example, a touch at x 25 then fails the pan
        // because it is more than 20 points from the edge.
        PanGestureRecognizer::touchesBegan(touches);
        auto v = view();
        if (touches.empty() || !v)
            return;
        const QPointF p = touches.front().locationInView(v.get());
        if (p.x() > kEdgeWidth || (canStart && !canStart()))
            setState(Failed);
    }
};

// Only the left edge changes; y, width and height stay as they are, so a view can be slid and
// later put back at 0.
void moveX(const std::shared_ptr<View> &view, double x)
{
    QRectF f = view->frame();
    f.moveLeft(x);
    view->setFrame(f);
}
} // namespace

NavigationController::NavigationController() : bar_(std::make_shared<NavigationBar>()) {}

NavigationController::~NavigationController() = default;

std::shared_ptr<NavigationBar> NavigationController::navigationBar() { return bar_; }

void NavigationController::loadView()
{
    // The bar sits at barInsets().top so any top inset given by the parent stays above it.
    auto v = std::make_shared<View>(Application::mainScreenBounds());
    setView(v);
    QRectF f = bar_->frame();
    bar_->setFrame(QRectF(0, barInsets().top, v->bounds().width(), f.height()));
    bar_->setHidden(barHidden_);
    v->addSubview(bar_);
    auto pan = std::make_shared<EdgePanGestureRecognizer>();
    // The pan is held by the view, so it holds the controller only weakly to avoid keeping it
    // alive.
    std::weak_ptr<ViewController> weak = weak_from_this();
    pan->canStart = [weak] {
        auto self = std::static_pointer_cast<NavigationController>(weak.lock());
        return self && self->canStartEdgePan();
    };
    pan->addTarget([weak](GestureRecognizer &r) {
        if (auto self = std::static_pointer_cast<NavigationController>(weak.lock()))
            self->handleEdgePan(r);
    });
    edgePan_ = pan;
    v->addGestureRecognizer(pan);
    // A root set before the view loaded gets its view only now, placed below the bar so the bar
    // draws on top.
    if (auto top = topViewController()) {
        layoutChild(top);
        v->insertSubviewBelow(top->view(), bar_);
    }
    updateBar();
}

std::shared_ptr<PanGestureRecognizer> NavigationController::interactivePopGestureRecognizer()
{
    // Loads the view first, because edgePan_ is only created in loadView.
    view();
    return edgePan_;
}

std::vector<ViewControllerPtr> NavigationController::visibleChildren() const
{
    if (stack_.empty())
        return {};
    return {stack_.back()};
}

ViewControllerPtr NavigationController::visibleViewController() const
{
    if (auto presented = presentedViewController())
        return presented;
    return topViewController();
}

bool NavigationController::hidesBottomBarAt(size_t index) const
{
    // Once a pushed screen hides the bottom bar, every screen above it keeps it hidden.
    for (size_t i = 1; i <= index && i < stack_.size(); ++i)
        if (stack_[i]->hidesBottomBarWhenPushed())
            return true;
    return false;
}

bool NavigationController::topHidesBottomBar() const
{
    return !stack_.empty() && hidesBottomBarAt(stack_.size() - 1);
}

void NavigationController::setBarInsets(const EdgeInsets &insets)
{
    ViewController::setBarInsets(insets);
    if (!isViewLoaded())
        return;
    QRectF f = bar_->frame();
    bar_->setFrame(QRectF(0, insets.top, view()->bounds().width(), f.height()));
    if (auto top = topViewController())
        layoutChild(top);
}

void NavigationController::layoutChild(const ViewControllerPtr &controller)
{
    auto v = controller->view();
    const QRectF b = view()->bounds();
    const EdgeInsets outer = barInsets();
    // With a top inset of 20, the bar bottom is 64 when the bar is shown and 20 when it is hidden.
    const double barBottom = barHidden_ ? outer.top : outer.top + NavigationBar::kHeight;
    const auto found = std::find(stack_.begin(), stack_.end(), controller);
    // A controller that is not in the stack is laid out as if it does not hide the bottom bar.
    const bool hidesBottom = found != stack_.end() && hidesBottomBarAt(size_t(found - stack_.begin()));
    const double bottomBar = hidesBottom ? 0 : outer.bottom;
    EdgeInsets insets;
    double top = 0, bottom = 0;
    // Under a translucent or hidden bar, a screen extending under the top starts at 0 and gets the
    // bar height as its inset; otherwise its frame starts below the bar.
    if ((controller->edgesForExtendedLayout() & RectEdgeTop) && (bar_->isTranslucent() || barHidden_))
        insets.top = barBottom;
    else
        top = barBottom;
    if (controller->edgesForExtendedLayout() & RectEdgeBottom)
        insets.bottom = bottomBar;
    else
        bottom = bottomBar;
    // x is kept so a view in mid-slide is not snapped. With height 667, a top inset of 20, a
    // bottom inset of 49, an opaque bar and no extended edges, the frame is y 64 and height 554.
    QRectF f(v->frame().x(), top, b.width(), b.height() - top - bottom);
    v->setFrame(f);
    controller->setBarInsets(insets);
}

void NavigationController::updateBar()
{
    if (stack_.empty()) {
        // With an empty stack the bar shows nothing and has no back action.
        bar_->showItems(nullptr, nullptr, {});
        return;
    }
    NavigationItem *top = &stack_.back()->navigationItem();
    NavigationItem *back = stack_.size() > 1 ? &stack_[stack_.size() - 2]->navigationItem() : nullptr;
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The back button pops animated; the weak capture keeps the bar from owning the controller.
    bar_->showItems(top, back, [weak] {
        if (auto self = std::static_pointer_cast<NavigationController>(weak.lock()))
            self->popViewControllerAnimated(true);
    });
}

void NavigationController::updateTabBar()
{
    if (auto tab = tabBarController())
        tab->updateTabBarVisibility();
}

void NavigationController::adopt(const ViewControllerPtr &controller)
{
    addChildViewController(controller);
    std::weak_ptr<ViewController> weak = weak_from_this();
    // Edits to the item redraw the bar; release clears this handler again.
    controller->navigationItem().setChangeHandler([weak] {
        if (auto self = std::static_pointer_cast<NavigationController>(weak.lock()))
            self->updateBar();
    });
}

void NavigationController::release(const ViewControllerPtr &controller)
{
    if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end())
        return; // put back on the stack meanwhile
    controller->navigationItem().setChangeHandler({});
    // The view is removed only while it is still a subview of this root, so a view already moved
    // elsewhere is left alone.
    if (controller->isViewLoaded() && controller->view()->superview() == view())
        controller->view()->removeFromSuperview();
    controller->removeFromParentViewController();
}

void NavigationController::pushViewController(const ViewControllerPtr &controller, bool animated)
{
    // Refuses null or already-parented controllers, and any push during a swipe whose settle
    // animation has not started yet.
    if (!controller || controller->parentViewController() || (interactive_ && !pendingFinish_)) {
        qWarning() << "pushViewController: the controller is already in a container (or a swipe is running)";
        return;
    }
    // Settles any running slide before reading the top, so `from` is the screen actually shown.
    finishTransition();
    auto from = topViewController();
    adopt(controller);
    stack_.push_back(controller);
    transition(from, controller, Motion::Push, animated, {});
}

ViewControllerPtr NavigationController::popViewControllerAnimated(bool animated)
{
    // The root cannot be popped. The popped controller is passed as released so it is let go only
    // after the slide.
    if (stack_.size() < 2 || (interactive_ && !pendingFinish_))
        return nullptr;
    finishTransition();
    auto from = stack_.back();
    stack_.pop_back();
    transition(from, stack_.back(), Motion::Pop, animated, {from});
    return from;
}

std::vector<ViewControllerPtr> NavigationController::popToViewController(const ViewControllerPtr &controller, bool animated)
{
    if (interactive_ && !pendingFinish_)
        return {};
    finishTransition();
    auto it = std::find(stack_.begin(), stack_.end(), controller);
    // For a stack [A, B, C, D], popping to B returns {C, D} and slides from D to B.
    if (it == stack_.end() || it + 1 == stack_.end())
        return {};
    std::vector<ViewControllerPtr> removed(it + 1, stack_.end());
    auto from = stack_.back();
    stack_.erase(it + 1, stack_.end());
    transition(from, controller, Motion::Pop, animated, removed);
    return removed;
}

std::vector<ViewControllerPtr> NavigationController::popToRootViewControllerAnimated(bool animated)
{
    if (stack_.empty())
        return {};
    return popToViewController(stack_.front(), animated);
}

void NavigationController::setViewControllers(const std::vector<ViewControllerPtr> &controllers, bool animated)
{
    if (interactive_ && !pendingFinish_)
        return;
    finishTransition();
    std::vector<ViewControllerPtr> list;
    // Drops nulls and repeats and keeps the first occurrence: [A, B, A, null, C] becomes [A, B,
    // C].
    for (auto &c : controllers)
        if (c && std::find(list.begin(), list.end(), c) == list.end())
            list.push_back(c);
    auto from = topViewController();
    std::vector<ViewControllerPtr> removed;
    for (auto &c : stack_)
        if (std::find(list.begin(), list.end(), c) == list.end())
            removed.push_back(c);
    for (auto &c : list)
        if (c->parentViewController().get() != this)
            adopt(c);
    // The change animates as a pop when the new top was already in the old stack, and as a push
    // otherwise; an empty list searches for null, finds nothing and counts as a push.
    const bool wasInStack = from && std::find(stack_.begin(), stack_.end(), list.empty() ? nullptr : list.back()) != stack_.end();
    stack_ = list;
    transition(from, topViewController(), wasInStack ? Motion::Pop : Motion::Push, animated, removed);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    (void)animated;
    // The bar toggles at once; `animated` has no effect.
    barHidden_ = hidden;
    bar_->setHidden(hidden);
    if (isViewLoaded())
        if (auto top = topViewController())
            layoutChild(top);
}

void NavigationController::transition(const ViewControllerPtr &from, const ViewControllerPtr &to, Motion motion,
                                      bool animated, std::vector<ViewControllerPtr> released)
{
    // Without a loaded view only the releases happen; loadView inserts the top view later.
    if (!isViewLoaded()) {
        for (auto &r : released)
            release(r);
        return;
    }
    auto root = view();
    const double w = root->bounds().width();
    if (to) {
        auto tv = to->view();
        layoutChild(to);
        if (tv->superview() != root) {
            // On a pop the incoming view goes below the outgoing one, so the outgoing view slides
            // off over it.
            if (motion == Motion::Pop && from && from->isViewLoaded() && from->view()->superview() == root)
                root->insertSubviewBelow(tv, from->view());
            else
                root->insertSubviewBelow(tv, bar_);
        }
    }
    updateBar();
    updateTabBar();
    // When the top is unchanged there is no slide and no appearance call; only the releases run.
    if (from == to) {
        for (auto &r : released)
            release(r);
        return;
    }
    auto fromView = from && from->isViewLoaded() ? from->view() : nullptr;
    auto toView = to ? to->view() : nullptr;
    const bool visible = isVisible();
    auto self = sharedSelf(this);
    auto finish = [self, from, to, fromView, released, visible] {
        // The old view is removed only if it is not the current top's view, and its x is reset to
        // 0 so it reappears in place if it is shown again.
        if (fromView && (!self->topViewController() || fromView != self->topViewController()->view())) {
            fromView->removeFromSuperview();
            moveX(fromView, 0);
        }
        for (auto &r : released)
            self->release(r);
        if (visible) {
            if (from)
                from->endAppearanceTransition();
            if (to)
                to->endAppearanceTransition();
        }
        self->movingViews_.clear();
    };
    // Appearance begins only when the controller is visible, matching the ends called in finish.
    if (visible) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        if (to)
            to->beginAppearanceTransition(true, animated);
    }
    // Any missing view, a hidden controller or an unanimated change finishes at once, without
    // transitionStarted.
    if (!animated || !visible || motion == Motion::None || !fromView || !toView) {
        if (toView)
            moveX(toView, 0);
        finish();
        return;
    }
    // On a push, the new view starts at w and the old one ends at -0.3w; on a pop, the new view
    // starts at -0.3w and the old one ends at w.
    moveX(toView, motion == Motion::Push ? w : -w * kUnderShift);
    const double fromEnd = motion == Motion::Push ? -w * kUnderShift : w;
    transitionStarted();
    pendingFinish_ = [finish] {
        finish();
        transitionEnded();
    };
    movingViews_ = {fromView, toView};
    // Tags this slide so that a completion arriving after finishTransition or a later slide is
    // ignored.
    const int generation = ++generation_;
    View::animate(kPushDuration, 0, AnimationCurveEaseInOut,
                  [&] {
                      moveX(toView, 0);
                      moveX(fromView, fromEnd);
                  },
                  [self, generation](bool) { self->runFinish(generation); });
}

void NavigationController::runFinish(int generation)
{
    // Does nothing for a stale generation or when the work has already run.
    if (generation != generation_ || !pendingFinish_)
        return;
    auto finish = std::move(pendingFinish_);
    // Cleared before the call, so anything the finish triggers sees no pending work and cannot run
    // it twice.
    pendingFinish_ = nullptr;
    finish();
}

void NavigationController::finishTransition()
{
    if (!pendingFinish_)
        return;
    // Stops the slide and finishes now; the later completion finds pendingFinish_ empty and does
    // nothing.
    for (auto &v : movingViews_)
        v->removeAllAnimations();
    runFinish(generation_);
}

bool NavigationController::canStartEdgePan() const { return stack_.size() > 1 && !pendingFinish_ && !interactive_; }

void NavigationController::handleEdgePan(GestureRecognizer &recognizer)
{
    auto &pan = static_cast<PanGestureRecognizer &>(recognizer);
    auto root = view();
    const double w = root->bounds().width();
    switch (recognizer.state()) {
    case GestureRecognizer::Began: {
        // Checked again, since the stack or a transition may have changed since touch-down.
        if (!canStartEdgePan())
            return;
        interactive_ = true;
        transitionStarted();
        panFrom_ = stack_.back();
        panTo_ = stack_[stack_.size() - 2];
        auto tv = panTo_->view();
        layoutChild(panTo_);
        root->insertSubviewBelow(tv, panFrom_->view());
        // The screen below starts where a pop would start it.
        moveX(tv, -w * kUnderShift);
        panFrom_->beginAppearanceTransition(false, true);
        panTo_->beginAppearanceTransition(true, true);
        break;
    }
    case GestureRecognizer::Changed: {
        if (!interactive_)
            return;
        // With w 375 and a drag of 150, the top view sits at 150 and the one below at -67.5.
        const double tx = std::clamp(pan.translationInView(root.get()).x(), 0.0, w);
        moveX(panFrom_->view(), tx);
        moveX(panTo_->view(), -w * kUnderShift * (1 - tx / w));
        break;
    }
    case GestureRecognizer::Ended:
    case GestureRecognizer::Cancelled: {
        if (!interactive_)
            return;
        const double tx = std::clamp(pan.translationInView(root.get()).x(), 0.0, w);
        const double vx = pan.velocityInView(root.get()).x();
        // With w 375, a drag past 187.5 completes, as does a drag of 50 at a speed of 400; a
        // cancel never completes.
        const bool complete = recognizer.state() == GestureRecognizer::Ended && (tx > w / 2 || (vx > 300 && tx > 20));
        auto from = panFrom_, to = panTo_;
        panFrom_.reset();
        panTo_.reset();
        // When cancelling, the appearance calls are reversed so the top screen ends as appearing
        // and the lower one as disappearing.
        if (!complete) {
            to->beginAppearanceTransition(false, true);
            from->beginAppearanceTransition(true, true);
        }
        auto self = sharedSelf(this);
        auto fv = from->view(), tv = to->view();
        // stack_ changes only here, after the settle animation. Meanwhile pendingFinish_ is set,
        // so stack calls may force this to run first.
        pendingFinish_ = [self, from, to, fv, tv, complete] {
            self->interactive_ = false;
            if (complete) {
                std::erase(self->stack_, from);
                fv->removeFromSuperview();
                moveX(fv, 0);
                self->release(from);
                self->updateBar();
                self->updateTabBar();
            } else {
                // When cancelled, only the lower screen's view leaves, and it is put back at x 0.
                tv->removeFromSuperview();
                moveX(tv, 0);
            }
            from->endAppearanceTransition();
            to->endAppearanceTransition();
            self->movingViews_.clear();
            // Balances the transitionStarted call in Began.
            transitionEnded();
        };
        movingViews_ = {fv, tv};
        const int generation = ++generation_;
        View::animate(0.25, 0, AnimationCurveEaseOut,
                      [&] {
                          moveX(fv, complete ? w : 0);
                          moveX(tv, complete ? 0 : -w * kUnderShift);
                      },
                      [self, generation](bool) { self->runFinish(generation); });
        break;
    }
    default:
        break;
    }
}

} // namespace plat
