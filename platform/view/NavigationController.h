#pragma once

#include "platform/view/GestureRecognizer.h"
#include "platform/view/NavigationBar.h"
#include "platform/view/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace plat {

// A stack of screens with a navigation bar. A push slides the new screen in from the right
// (0.3 s) while the one under it moves a little left; a pop does the reverse. The bar shows
// the top screen's navigation item. A pan that starts within 20 points of the left edge pops
// the top screen with the screen following the finger (interactivePopGestureRecognizer; its
// delegate hooks may be cleared and it still works). A pushed screen that hides the bottom bar
// hides the tab bar of the tab bar controller, and so does every screen pushed above it, until
// the stack pops below it.
//
// Screens lay out under the translucent bar: a screen's view fills the controller's view and
// its scroll view gets the bars' heights as insets (see ContentInsetAdjusting). With an opaque
// bar, or a screen that does not extend under the top edge, the view starts below the bar.
class NavigationController : public ViewController {
public:
    NavigationController();
    ~NavigationController() override;

    template <class T = NavigationController>
    static std::shared_ptr<T> initWithRootViewController(const ViewControllerPtr &root)
    {
        auto nav = std::make_shared<T>();
        if (root)
            nav->setViewControllers({root}, false);
        return nav;
    }

    void pushViewController(const ViewControllerPtr &controller, bool animated);
    // The popped controller; null (and nothing happens) at the root.
    ViewControllerPtr popViewControllerAnimated(bool animated);
    // The controllers popped (empty when `controller` is not in the stack or is the top).
    std::vector<ViewControllerPtr> popToViewController(const ViewControllerPtr &controller, bool animated);
    std::vector<ViewControllerPtr> popToRootViewControllerAnimated(bool animated);

    const std::vector<ViewControllerPtr> &viewControllers() const { return stack_; }
    void setViewControllers(const std::vector<ViewControllerPtr> &controllers, bool animated = false);
    ViewControllerPtr topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
    // The top controller, or what it (or this controller) presents.
    ViewControllerPtr visibleViewController() const;

    std::shared_ptr<NavigationBar> navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    std::shared_ptr<PanGestureRecognizer> interactivePopGestureRecognizer();

    void loadView() override;
    void setBarInsets(const EdgeInsets &insets) override;
    // Whether the top screen, or a pushed screen under it, asks for the tab bar to be hidden.
    bool topHidesBottomBar() const;
    // The same for the screen at `index` of the stack (the root never hides it).
    bool hidesBottomBarAt(size_t index) const;

protected:
    std::vector<ViewControllerPtr> visibleChildren() const override;

private:
    enum class Motion { Push, Pop, None };
    void layoutChild(const ViewControllerPtr &controller);
    void updateBar();
    void updateTabBar();
    void transition(const ViewControllerPtr &from, const ViewControllerPtr &to, Motion motion, bool animated,
                    std::vector<ViewControllerPtr> released);
    void finishTransition();
    void runFinish(int generation);
    void adopt(const ViewControllerPtr &controller);
    void release(const ViewControllerPtr &controller);
    void handleEdgePan(GestureRecognizer &recognizer);
    bool canStartEdgePan() const;

    std::vector<ViewControllerPtr> stack_;
    ViewControllerPtr panFrom_, panTo_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<PanGestureRecognizer> edgePan_;
    std::function<void()> pendingFinish_;
    std::vector<std::shared_ptr<View>> movingViews_;
    int generation_ = 0;
    bool barHidden_ = false;
    bool interactive_ = false;
};

} // namespace plat
