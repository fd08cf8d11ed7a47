/*
 * Owns a list of child controllers and a TabBar that mirrors their tab items. The selected child's
 * view fills this controller's view, below the bar. select is the one path that changes the
 * selection: it updates the bar and, once the view is loaded, swaps the child views, with
 * appearance transitions when visible. setViewControllers does the same for list changes and
 * detaches removed children. Taps reach userTapped through the bar's handler; it asks the delegate
 * first and pops a navigation child to its root when its tab is tapped again.
 */
#include "platform/view/TabBarController.h"

#include "platform/view/Application.h"
#include "platform/view/NavigationController.h"

#include <algorithm>

namespace plat {

TabBarController::TabBarController() : bar_(std::make_shared<TabBar>()) {}

TabBarController::~TabBarController() = default;

void TabBarController::loadView()
{
    auto v = std::make_shared<View>(Application::mainScreenBounds());
    setView(v);
    const QRectF b = v->bounds();
    // The bar spans the full width at the bottom of the screen bounds.
    bar_->setFrame(QRectF(0, b.height() - TabBar::kHeight, b.width(), TabBar::kHeight));
    v->addSubview(bar_);
    // A weak capture avoids a cycle, since this controller owns bar_ and bar_ owns the handler.
    // The cast is needed because weak_from_this yields a ViewController.
    std::weak_ptr<ViewController> weak = weak_from_this();
    bar_->setTapHandler([weak](int index) {
        if (auto self = std::static_pointer_cast<TabBarController>(weak.lock()))
            self->userTapped(index);
    });
    // Children set before the view loaded get laid out here.
    layoutSelected();
    updateTabBarVisibility();
}

std::vector<ViewControllerPtr> TabBarController::visibleChildren() const
{
    if (auto s = selectedViewController())
        return {s};
    return {};
}

ViewControllerPtr TabBarController::selectedViewController() const
{
    return selected_ >= 0 && selected_ < int(tabs_.size()) ? tabs_[selected_] : nullptr;
}

void TabBarController::refreshItems()
{
    std::vector<TabBarItem *> items;
    // The change handlers hold the bar weakly, so items do not keep it alive.
    std::weak_ptr<View> weakBar = bar_;
    for (auto &c : tabs_) {
        items.push_back(&c->tabBarItem());
        c->tabBarItem().setChangeHandler([weakBar] {
            if (auto bar = weakBar.lock())
                bar->setNeedsDisplay();
        });
    }
    bar_->setItems(items);
    bar_->setSelectedIndex(selected_);
}

void TabBarController::setViewControllers(const std::vector<ViewControllerPtr> &controllers, bool animated)
{
    (void)animated;
    auto old = selectedViewController();
    // Visibility is captured before the list changes, so it decides the transitions below.
    const bool visible = isVisible() && isViewLoaded();
    for (auto &c : tabs_) {
        if (std::find(controllers.begin(), controllers.end(), c) != controllers.end())
            continue;
        // A removed child's item stops asking this bar to redraw.
        c->tabBarItem().setChangeHandler({});
        // Only the previously selected child, if it was on screen, gets a disappearance
        // transition; other removed children just lose their view.
        if (c == old && visible) {
            c->beginAppearanceTransition(false, false);
            if (c->isViewLoaded())
                c->view()->removeFromSuperview();
            c->endAppearanceTransition();
        } else if (c->isViewLoaded() && c->view()->superview() == view()) {
            c->view()->removeFromSuperview();
        }
        c->removeFromParentViewController();
    }
    tabs_.clear();
    for (auto &c : controllers) {
        // Null entries and duplicates are skipped. Example: [A, null, A, B] becomes [A, B].
        if (!c || std::find(tabs_.begin(), tabs_.end(), c) != tabs_.end())
            continue;
        tabs_.push_back(c);
        addChildViewController(c);
    }
    auto it = std::find(tabs_.begin(), tabs_.end(), old);
    // The old selection is kept at its new index if it is still present; otherwise the first tab
    // is selected, or -1 if there are none.
    selected_ = it != tabs_.end() ? int(it - tabs_.begin()) : (tabs_.empty() ? -1 : 0);
    refreshItems();
    auto now = selectedViewController();
    if (isViewLoaded()) {
        layoutSelected();
        // The new child gets an appearance transition only when the selection actually changed
        // while visible.
        if (visible && now && now != old) {
            now->beginAppearanceTransition(true, false);
            now->endAppearanceTransition();
        }
    }
    updateTabBarVisibility();
}

void TabBarController::setSelectedIndex(int index)
{
    if (index < 0 || index >= int(tabs_.size()))
        return;
    select(index);
}

void TabBarController::setSelectedViewController(const ViewControllerPtr &controller)
{
    auto it = std::find(tabs_.begin(), tabs_.end(), controller);
    if (it != tabs_.end())
        select(int(it - tabs_.begin()));
}

void TabBarController::userTapped(int index)
{
    if (index < 0 || index >= int(tabs_.size()))
        return;
    auto self = sharedSelf(this);
    auto target = tabs_[index];
    auto delegate = delegate_.lock();
    if (delegate && !delegate->shouldSelectViewController(*this, target))
        return;
    // For a re-tap, select below returns at once, but the delegate still gets
    // didSelectViewController.
    if (index == selected_) {
        // A tap on the selected tab takes its navigation stack back to the root.
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(target))
            nav->popToRootViewControllerAnimated(true);
    }
    select(index);
    if (delegate)
        delegate->didSelectViewController(*this, target);
}

void TabBarController::select(int index)
{
    if (index == selected_)
        return;
    auto old = selectedViewController();
    selected_ = index;
    bar_->setSelectedIndex(index);
    auto now = selectedViewController();
    // Before the view loads, only the index and the bar change; loadView does the layout later.
    if (!isViewLoaded())
        return;
    const bool visible = isVisible();
    // Loads the new child's view before any appearance call.
    if (now)
        now->view(); // loads before the appearance calls
    // The order is: old will-disappear, new view inserted, new will-appear, old view removed, bar
    // visibility, old did-disappear, new did-appear.
    if (visible && old)
        old->beginAppearanceTransition(false, false);
    layoutSelected();
    if (visible && now)
        now->beginAppearanceTransition(true, false);
    if (old && old->isViewLoaded() && old->view()->superview() == view())
        old->view()->removeFromSuperview();
    updateTabBarVisibility();
    if (visible && old)
        old->endAppearanceTransition();
    if (visible && now)
        now->endAppearanceTransition();
}

void TabBarController::layoutSelected()
{
    auto now = selectedViewController();
    if (!now || !isViewLoaded())
        return;
    auto v = now->view();
    // The child's view fills the whole view, including the area behind the bar. The bottom inset
    // of 49 tells the child how much of it is covered.
    v->setFrame(view()->bounds());
    if (v->superview() != view())
        view()->insertSubviewBelow(v, bar_);
    EdgeInsets insets = barInsets();
    insets.bottom = TabBar::kHeight;
    now->setBarInsets(insets);
}

void TabBarController::setBarInsets(const EdgeInsets &insets)
{
    ViewController::setBarInsets(insets);
    // The child's insets are recomputed whenever this controller's insets change, and the bottom
    // inset stays at the bar height.
    layoutSelected();
}

void TabBarController::updateTabBarVisibility()
{
    auto nav = std::dynamic_pointer_cast<NavigationController>(selectedViewController());
    // The bar's visibility follows the top of a selected navigation child.
    bar_->setHidden(nav && nav->topHidesBottomBar());
}

} // namespace plat
