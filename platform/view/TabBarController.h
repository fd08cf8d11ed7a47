#pragma once

#include "platform/view/TabBar.h"
#include "platform/view/ViewController.h"

#include <memory>
#include <vector>

namespace plat {

class TabBarController;

// Asked and told about the user's taps on the tab bar (not about programmatic selection).
class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(TabBarController &tabBarController, const ViewControllerPtr &controller)
    {
        (void)tabBarController;
        (void)controller;
        return true;
    }
    virtual void didSelectViewController(TabBarController &tabBarController, const ViewControllerPtr &controller)
    {
        (void)tabBarController;
        (void)controller;
    }
};

// Tabs of screens with a 49-point translucent tab bar at the bottom. The selected tab's view
// fills the controller's view (under the bar; its scroll view gets a bottom inset of 49). A tap
// on an item asks the delegate (held weakly) and selects the tab unless it refuses; a tap on the
// selected tab, once allowed, pops its navigation stack to the root. setSelectedIndex and
// setSelectedViewController select without asking.
class TabBarController : public ViewController {
public:
    TabBarController();
    ~TabBarController() override;

    const std::vector<ViewControllerPtr> &viewControllers() const { return tabs_; }
    void setViewControllers(const std::vector<ViewControllerPtr> &controllers, bool animated = false);
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    ViewControllerPtr selectedViewController() const;
    void setSelectedViewController(const ViewControllerPtr &controller);

    std::shared_ptr<TabBar> tabBar() const { return bar_; }
    std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // Hides the bar while the selected navigation stack's top screen asks for it.
    void updateTabBarVisibility();

    void loadView() override;
    void setBarInsets(const EdgeInsets &insets) override;

protected:
    std::vector<ViewControllerPtr> visibleChildren() const override;

private:
    void userTapped(int index);
    void select(int index);
    void layoutSelected();
    void refreshItems();

    std::vector<ViewControllerPtr> tabs_;
    std::shared_ptr<TabBar> bar_;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
    int selected_ = -1;
};

} // namespace plat
