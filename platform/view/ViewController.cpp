/*
 * Runs a controller's life cycle: it loads its view lazily, keeps a tree of child controllers, and
 * presents and dismisses other controllers modally by sliding their views up from the bottom of
 * the window and back down. Presentation links are kept on the outermost controller of a parent
 * chain, so any controller in that chain can present or dismiss. Appearance callbacks run in
 * begin/end pairs around each transition and pass down to visible children. Bar insets go to the
 * view itself or its first subview when that view adjusts its content insets, and the window's
 * root controller setter uses the same steps.
 */
#include "platform/view/ViewController.h"

#include "platform/view/Application.h"
#include "platform/view/NavigationController.h"
#include "platform/view/TabBarController.h"
#include "platform/view/Window.h"

#include <QDebug>

namespace plat {

int ViewController::transitions_ = 0;

namespace {
constexpr double kPresentDuration = 0.3;

// A null window counts as showing the status bar, so it gives 20 points.
double statusBarHeight(const std::shared_ptr<Window> &window)
{
    return window && window->statusBarHidden() ? 0 : 20;
}
} // namespace

ViewController::ViewController() = default;
ViewController::~ViewController() = default;

std::shared_ptr<View> ViewController::view()
{
    // loading_ stops a call to view() from inside loadView() from loading again; that call returns
    // null instead.
    if (!view_ && !loading_) {
        loading_ = true;
        loadView();
        // A loadView() override that sets no view still leaves a view the size of the main screen.
        if (!view_)
            view_ = std::make_shared<View>(Application::mainScreenBounds());
        loading_ = false;
        // Runs after loading_ is cleared, so viewDidLoad() can call view() safely.
        viewDidLoad();
    }
    return view_;
}

// Sets the view directly, so viewDidLoad() does not run for it.
void ViewController::setView(const std::shared_ptr<View> &view) { view_ = view; }

void ViewController::loadView() { view_ = std::make_shared<View>(Application::mainScreenBounds()); }

void ViewController::setTitle(const QString &title)
{
    title_ = title;
    navigationItem_.setTitle(title);
    tabBarItem_.setTitle(title);
}

void ViewController::addChildViewController(const ViewControllerPtr &child)
{
    // Null, the controller itself and an existing child are ignored, so the children list never
    // holds duplicates.
    if (!child || child.get() == this)
        return;
    if (child->parent_.lock().get() == this)
        return;
    // Detaches the child from any earlier parent first, so a controller is only ever in one
    // children_ list. The child's view is not added here.
    child->removeFromParentViewController();
    children_.push_back(child);
    child->parent_ = weak_from_this();
}

void ViewController::removeFromParentViewController()
{
    auto parent = parent_.lock();
    // The link is cleared before the parent is checked, so an expired parent still leaves the
    // controller without a parent.
    parent_.reset();
    if (!parent)
        return;
    auto self = shared_from_this();
    std::erase(parent->children_, self);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const
{
    // The search starts at the parent, so a navigation controller never returns itself.
    for (auto p = parent_.lock(); p; p = p->parent_.lock())
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p))
            return nav;
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const
{
    for (auto p = parent_.lock(); p; p = p->parent_.lock())
        if (auto tab = std::dynamic_pointer_cast<TabBarController>(p))
            return tab;
    return nullptr;
}

ViewControllerPtr ViewController::outermost()
{
    auto top = shared_from_this();
    while (auto p = top->parent_.lock())
        top = p;
    return top;
}

ViewControllerPtr ViewController::presentedViewController() const
{
    // Both presentation queries read the outermost controller, so a child inside a container
    // reports what its container presents.
    auto self = const_cast<ViewController *>(this)->outermost();
    return self->presented_;
}

ViewControllerPtr ViewController::presentingViewController() const
{
    auto self = const_cast<ViewController *>(this)->outermost();
    return self->presenting_.lock();
}

void ViewController::presentViewController(const ViewControllerPtr &controller, bool animated, std::function<void()> completion)
{
    auto root = outermost();
    auto window = root->view_ ? root->view_->window() : nullptr;
    // A controller that already has a parent or a presenter cannot be presented again.
    if (!controller || controller->parentViewController() || controller->presenting_.lock()) {
        qWarning() << "presentViewController: the controller is already shown elsewhere";
        return;
    }
    if (root->presented_ || !window) {
        qWarning() << "presentViewController: the presenter already presents a controller or is not in a window";
        return;
    }
    root->presented_ = controller;
    controller->presenting_ = root;
    auto v = controller->view();
    const QRectF bounds = window->bounds();
    // When animated, the view starts one window height lower. For bounds (0,0,320,480) it starts
    // at (0,480) and slides to (0,0).
    v->setFrame(animated ? bounds.translated(0, bounds.height()) : bounds);
    window->insertSubviewAbove(v, root->view_);
    controller->setBarInsets(EdgeInsets{statusBarHeight(window), 0, 0, 0});
    root->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    transitionStarted();
    View::animate(animated ? kPresentDuration : 0, 0, AnimationCurveEaseOut, [&] { v->setFrame(bounds); },
                  [root, controller, completion](bool) {
                      // The presenter's view leaves the window while it is covered.
                      if (root->presented_ == controller && root->view_)
                          root->view_->removeFromSuperview();
                      root->endAppearanceTransition();
                      controller->endAppearanceTransition();
                      transitionEnded();
                      if (completion)
                          completion();
                  });
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion)
{
    auto root = outermost();
    // Called on a presenter, this dismisses what it presents; called on a presented controller,
    // its presenter dismisses it.
    if (root->presented_) {
        root->dismissPresented(animated, std::move(completion));
        return;
    }
    if (auto presenter = root->presenting_.lock())
        presenter->dismissPresented(animated, std::move(completion));
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion)
{
    auto presented = presented_;
    if (!presented)
        return;
    auto self = shared_from_this();
    // Nested presentations are unwound from the top: the innermost is dismissed without animation,
    // and then this dismissal runs again.
    if (presented->presented_) {
        // What the presented controller presents goes first, at once.
        presented->dismissPresented(false, [self, animated, completion] { self->dismissPresented(animated, completion); });
        return;
    }
    auto v = presented->view_;
    auto window = v ? v->window() : nullptr;
    // With no window there is nothing to animate, so the links are cleared, no appearance
    // callbacks run and the completion runs at once.
    if (!window) {
        presented_.reset();
        presented->presenting_.reset();
        if (completion)
            completion();
        return;
    }
    const QRectF bounds = window->bounds();
    // Puts back the presenter's view, which presentation removed, below the presented view so that
    // the slide-out uncovers it.
    if (view_ && !view_->superview()) {
        view_->setFrame(bounds);
        window->insertSubviewBelow(view_, v);
    }
    presented->beginAppearanceTransition(false, animated);
    beginAppearanceTransition(true, animated);
    transitionStarted();
    View::animate(animated ? kPresentDuration : 0, 0, AnimationCurveEaseIn,
                  [&] { v->setFrame(bounds.translated(0, bounds.height())); },
                  [self, presented, v, completion](bool) {
                      v->removeFromSuperview();
                      // Clears the link only if no other presentation has replaced it in the
                      // meantime.
                      if (self->presented_ == presented)
                          self->presented_.reset();
                      presented->presenting_.reset();
                      presented->endAppearanceTransition();
                      self->endAppearanceTransition();
                      transitionEnded();
                      if (completion)
                          completion();
                  });
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        // Repeated calls in the same direction do nothing. The animated flag is stored so that the
        // matching end call passes the same value.
        if (appearance_ == Appearing || appearance_ == Appeared)
            return;
        appearance_ = Appearing;
        animatedAppearance_ = animated;
        viewWillAppear(animated);
        applyScrollInsets();
    } else {
        if (appearance_ == Disappearing || appearance_ == Disappeared)
            return;
        appearance_ = Disappearing;
        animatedAppearance_ = animated;
        viewWillDisappear(animated);
    }
    for (auto &child : visibleChildren())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    // Calls the did-callbacks only from an in-progress state, but children are still ended either
    // way.
    if (appearance_ == Appearing) {
        appearance_ = Appeared;
        viewDidAppear(animatedAppearance_);
    } else if (appearance_ == Disappearing) {
        appearance_ = Disappeared;
        viewDidDisappear(animatedAppearance_);
    }
    for (auto &child : visibleChildren())
        child->endAppearanceTransition();
}

void ViewController::setBarInsets(const EdgeInsets &insets)
{
    barInsets_ = insets;
    applyScrollInsets();
}

void ViewController::applyScrollInsets()
{
    // When insets are not adjusted automatically, or no view is loaded yet, the insets are stored
    // and nothing else happens.
    if (!adjustsInsets_ || !view_)
        return;
    auto *target = dynamic_cast<ContentInsetAdjusting *>(view_.get());
    // Only the first subview is checked, so a scroll view must be at the front of the subview list
    // to get the insets.
    if (!target && !view_->subviews().empty())
        target = dynamic_cast<ContentInsetAdjusting *>(view_->subviews().front().get());
    if (target)
        target->setAutomaticContentInsets(barInsets_);
}

// --- Window's root ----------------------------------------------------------------------------

void Window::setRootViewController(const std::shared_ptr<ViewController> &controller)
{
    if (controller == root_)
        return;
    auto old = std::move(root_);
    if (old) {
        // The old root disappears at once, without animation. Its view is removed only if it was
        // loaded, so replacing the root never loads it.
        old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded())
            old->view()->removeFromSuperview();
        old->endAppearanceTransition();
    }
    root_ = controller;
    if (!controller)
        return;
    auto v = controller->view();
    v->setFrame(bounds());
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // Index 0 keeps the root view below every other window subview, such as presented views.
    insertSubview(v, 0);
    controller->setBarInsets(EdgeInsets{statusBarHidden() ? 0.0 : 20.0, 0, 0, 0});
    controller->beginAppearanceTransition(true, false);
    controller->endAppearanceTransition();
}

} // namespace plat
