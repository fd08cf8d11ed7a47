#pragma once

#include "platform/view/ContentInsetAdjusting.h"

#include "platform/view/NavigationItem.h"
#include "platform/view/TabBarItem.h"
#include "platform/view/View.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace plat {

class NavigationController;
class TabBarController;
class ViewController;
using ViewControllerPtr = std::shared_ptr<ViewController>;


// Which edges of the screen a controller's view extends under (bars over them).
enum RectEdge : unsigned {
    RectEdgeNone = 0,
    RectEdgeTop = 1 << 0,
    RectEdgeLeft = 1 << 1,
    RectEdgeBottom = 1 << 2,
    RectEdgeRight = 1 << 3,
    RectEdgeAll = 15,
};

// A screen: owns its view (made on first use by loadView, then viewDidLoad), hears when it
// appears and disappears, and carries what the bars show for it. A controller is kept by its
// container (navigation stack, tab bar controller), its presenter or the window; it knows
// its parent and its presenter weakly.
//
// Appearance calls come in the phone's order: on each transition the controller going away
// gets viewWillDisappear and the one coming gets viewWillAppear, then after the animation
// viewDidDisappear and viewDidAppear. Containers pass them on to their visible child.
class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController &) = delete;
    ViewController &operator=(const ViewController &) = delete;

    template <class T = ViewController, class... Args>
    static std::shared_ptr<T> make(Args &&...args) { return std::make_shared<T>(std::forward<Args>(args)...); }

    // --- view ------------------------------------------------------------------------------
    std::shared_ptr<View> view();
    void setView(const std::shared_ptr<View> &view);
    bool isViewLoaded() const { return view_ != nullptr; }
    // Makes the view; the default makes a plain view of the screen's size (white).
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void didReceiveMemoryWarning() {}
    // Whether the view is on screen (between viewWillAppear and viewWillDisappear).
    bool isVisible() const { return appearance_ == Appearing || appearance_ == Appeared; }

    // --- what the bars show ----------------------------------------------------------------
    QString title() const { return title_; }
    // Also the navigation item's and the tab bar item's title.
    virtual void setTitle(const QString &title);
    NavigationItem &navigationItem() { return navigationItem_; }
    TabBarItem &tabBarItem() { return tabBarItem_; }
    bool hidesBottomBarWhenPushed() const { return hidesBottomBar_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBar_ = hides; }
    bool automaticallyAdjustsScrollViewInsets() const { return adjustsInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool on) { adjustsInsets_ = on; }
    unsigned edgesForExtendedLayout() const { return edges_; }
    void setEdgesForExtendedLayout(unsigned edges) { edges_ = edges; }
    // The bars over the view's edges, as the container last laid them out.
    EdgeInsets barInsets() const { return barInsets_; }

    // --- family ----------------------------------------------------------------------------
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<ViewControllerPtr> &childViewControllers() const { return children_; }
    void addChildViewController(const ViewControllerPtr &child);
    void removeFromParentViewController();
    // The nearest navigation (tab bar) controller among the ancestors (null when none).
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // --- modal presentation ----------------------------------------------------------------
    // Slides `controller`'s view up from the bottom over the whole window (0.3 s when
    // animated), above the outermost container of this controller; `completion` runs after.
    // Refused (with a warning; no completion) when that container already presents one or is
    // not in a window.
    void presentViewController(const ViewControllerPtr &controller, bool animated, std::function<void()> completion = {});
    // Called on the presenter (or a child of it) it dismisses what it presents, with anything
    // presented above; called on the presented controller (or a child) it asks its presenter.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    ViewControllerPtr presentedViewController() const;
    ViewControllerPtr presentingViewController() const;

    // --- for containers --------------------------------------------------------------------
    // Appearance as driven by a container: begin(true) calls viewWillAppear (once), end calls
    // the matching viewDid... Passed on to the visible children.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // The container tells the controller which bars cover its view's edges (the whole screen:
    // status bar 20, navigation bar 44, tab bar 49); scroll views get them as insets.
    virtual void setBarInsets(const EdgeInsets &insets);
    // Whether a presentation or a push is running.
    static int transitionsInFlight() { return transitions_; }

protected:
    // The children that appear and disappear with this controller.
    virtual std::vector<ViewControllerPtr> visibleChildren() const { return {}; }
    // The outermost controller: the presented (or window root) container this one is in.
    ViewControllerPtr outermost();
    static void transitionStarted() { ++transitions_; }
    static void transitionEnded() { --transitions_; }

private:
    enum Appearance { Disappeared, Appearing, Appeared, Disappearing };
    void applyScrollInsets();
    void dismissPresented(bool animated, std::function<void()> completion);

    std::shared_ptr<View> view_;
    bool loading_ = false;
    QString title_;
    NavigationItem navigationItem_;
    TabBarItem tabBarItem_;
    std::weak_ptr<ViewController> parent_;
    std::vector<ViewControllerPtr> children_;
    ViewControllerPtr presented_;
    std::weak_ptr<ViewController> presenting_;
    EdgeInsets barInsets_;
    Appearance appearance_ = Disappeared;
    bool animatedAppearance_ = false;
    bool hidesBottomBar_ = false;
    bool adjustsInsets_ = true;
    unsigned edges_ = RectEdgeAll;
    static int transitions_;
};

} // namespace plat
