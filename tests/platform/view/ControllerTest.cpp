/*
 * Tests the view controller containers and modal prompts: the navigation stack and its appearance
 * callbacks, bar items, the edge swipe, automatic insets under the bars, tab selection through a
 * delegate, hiding the bottom bar, presentation, alert and action-sheet button indexes, queueing
 * and touch blocking, camera availability, and rendering. LoggingScreen writes each appearance
 * callback to one shared log. takeLog() returns the log and empties it, so each expectation sees
 * only the entries made since the last drain. The tests call finishAnimations() after each
 * animated change, so that the expected logs include the did-callbacks and the frames have
 * settled.
 */
#include "platform/device/CaptureDevice.h"
#include "platform/view/ActionSheet.h"
#include "platform/view/AlertView.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/device/ImagePickerController.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/TabBarController.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace plat;
using namespace testing_support;

namespace {

QStringList &log()
{
    // A function-local static, so one log is shared by every test in this file, and entries remain
    // until takeLog() drains them.
    static QStringList entries;
    return entries;
}

// A screen that writes its appearance calls to the log.
class LoggingScreen : public ViewController {
public:
    // The name is also used as the title, which is what the navigation bar's back button shows for
    // this screen, as in "‹ B".
    explicit LoggingScreen(const QString &name) : name_(name) { setTitle(name); }
    void viewDidLoad() override
    {
        // Each entry has the form "name.event", for example "A.load".
        view()->setBackgroundColor(Color::whiteColor());
        log() << name_ + ".load";
    }
    void viewWillAppear(bool) override { log() << name_ + ".willAppear"; }
    void viewDidAppear(bool) override { log() << name_ + ".didAppear"; }
    void viewWillDisappear(bool) override { log() << name_ + ".willDisappear"; }
    void viewDidDisappear(bool) override { log() << name_ + ".didDisappear"; }

private:
    QString name_;
};

std::shared_ptr<LoggingScreen> screen(const QString &name) { return std::make_shared<LoggingScreen>(name); }

QStringList takeLog()
{
    // Copy first, then clear, so the caller gets what was logged and the next step starts from an
    // empty log.
    QStringList out = log();
    log().clear();
    return out;
}

} // namespace

TEST(NavigationControllerTest, PushAndPopCallAppearanceInOrder)
{
    auto a = screen("A");
    auto nav = NavigationController::initWithRootViewController(a);
    auto window = showInWindow(nav);
    // On first display a screen loads before it appears, and every will-callback comes before the
    // matching did-callback.
    EXPECT_EQ(takeLog(), QStringList({"A.load", "A.willAppear", "A.didAppear"}));

    struct Step {
        const char *what;
        std::function<void()> action;
        QStringList expected;
    };
    auto b = screen("B");
    // The weak reference shows at the end whether anything besides the local b still keeps the
    // popped screen alive.
    std::weak_ptr<ViewController> weakB = b;
    auto c = screen("C");
    // Each push logs the new screen's load first, then the outgoing will, incoming will, outgoing
    // did and incoming did. Pops do the same without a load, because the screen below is already
    // loaded.
    std::vector<Step> steps = {
        {"push B", [&] { nav->pushViewController(b, true); },
         {"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}},
        {"push C", [&] { nav->pushViewController(c, true); },
         {"C.load", "B.willDisappear", "C.willAppear", "B.didDisappear", "C.didAppear"}},
        {"pop C", [&] { EXPECT_EQ(nav->popViewControllerAnimated(true), c); },
         {"C.willDisappear", "B.willAppear", "C.didDisappear", "B.didAppear"}},
        {"back button pops B", [&] { EXPECT_TRUE(tapBackButton(nav)); },
         {"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}},
    };
    for (auto &step : steps) {
        step.action();
        // ASSERT stops the test here if an animation never finishes, because the log would then be
        // missing its did-entries.
        ASSERT_TRUE(finishAnimations()) << step.what;
        EXPECT_EQ(takeLog(), step.expected) << step.what;
    }
    // Four steps, two pushes and two pops, leave only the root, and the popped C has lost both its
    // parent and its window.
    EXPECT_EQ(nav->viewControllers(), std::vector<ViewControllerPtr>{a});
    EXPECT_FALSE(c->parentViewController());
    EXPECT_TRUE(a->view()->window());
    EXPECT_FALSE(c->view()->window());
    b.reset();
    EXPECT_TRUE(weakB.expired()) << "a popped screen is released";
}

TEST(NavigationControllerTest, RootIsNeverPoppedAndPopToRootReleasesTheRest)
{
    auto a = screen("A");
    auto nav = NavigationController::initWithRootViewController(a);
    auto window = showInWindow(nav);
    // Popping at the root returns nullptr and leaves the single screen in place.
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_FALSE(nav->navigationBar()->backButton()) << "no back button on the root";

    auto b = screen("B"), c = screen("C");
    nav->pushViewController(b, false);
    nav->pushViewController(c, true); // the second push finishes the first at once
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(nav->topViewController(), c);
    ASSERT_TRUE(nav->navigationBar()->backButton());
    // The back title is the title of the screen below the top, which is B, set by LoggingScreen's
    // constructor.
    EXPECT_EQ(nav->navigationBar()->backButton()->currentTitle(), QStringLiteral("‹ B"));
    takeLog();
    auto popped = nav->popToRootViewControllerAnimated(true);
    ASSERT_TRUE(finishAnimations());
    // popToRoot returns the removed screens from bottom to top.
    EXPECT_EQ(popped, (std::vector<ViewControllerPtr>{b, c}));
    // Only the outgoing top (C) and the incoming root (A) get appearance callbacks. B, in the
    // middle, logs nothing.
    EXPECT_EQ(takeLog(), QStringList({"C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"}));
    EXPECT_EQ(nav->topViewController(), a);
    EXPECT_FALSE(b->parentViewController());
    // Popping to root while already at the root removes nothing.
    EXPECT_TRUE(nav->popToRootViewControllerAnimated(true).empty());
}

TEST(NavigationControllerTest, BarShowsItemsAndTitleAndBackTitleFallsBack)
{
    auto a = std::make_shared<ViewController>();
    auto nav = NavigationController::initWithRootViewController(a);
    auto window = showInWindow(nav);
    int taps = 0;
    a->navigationItem().setRightBarButtonItem(
        BarButtonItem::withTitle("编辑", BarButtonItemStyle::Plain, [&](BarButtonItem &) { ++taps; }));
    a->navigationItem().setTitle("首页");
    window->layoutIfNeeded();
    ASSERT_TRUE(findLabel(nav->navigationBar(), "首页"));
    ASSERT_TRUE(tap(findButton(nav->navigationBar(), "编辑")));
    EXPECT_EQ(taps, 1);

    // An untitled screen below gives "返回"; hidesBackButton removes it; left items replace it.
    a->navigationItem().setTitle("");
    auto b = std::make_shared<ViewController>();
    nav->pushViewController(b, false);
    ASSERT_TRUE(nav->navigationBar()->backButton());
    EXPECT_EQ(nav->navigationBar()->backButton()->currentTitle(), QStringLiteral("‹ 返回"));
    b->navigationItem().setHidesBackButton(true);
    // hidesBackButton removes the button completely, and setting it back to false lets the left
    // items decide at 401.
    EXPECT_FALSE(nav->navigationBar()->backButton());
    b->navigationItem().setHidesBackButton(false);
    auto custom = std::make_shared<Button>();
    custom->setFrame(QRectF(0, 0, 50, 22));
    b->navigationItem().setLeftBarButtonItems({BarButtonItem::withCustomView(custom)});
    EXPECT_FALSE(nav->navigationBar()->backButton());
    // The custom view is installed in the bar, so it is now in the window.
    EXPECT_TRUE(custom->window());
}

TEST(NavigationControllerTest, EdgeSwipePopsEvenWithoutDelegateHooks)
{
    auto a = screen("A"), b = screen("B");
    auto nav = NavigationController::initWithRootViewController(a);
    auto window = showInWindow(nav);
    nav->pushViewController(b, false);
    ASSERT_TRUE(finishAnimations());
    auto pan = nav->interactivePopGestureRecognizer();
    // With both hooks null, the gesture must still begin; the swipe cannot rely on a delegate
    // agreeing.
    pan->shouldReceiveTouch = nullptr; // the base screen clears the delegate
    pan->shouldBegin = nullptr;

    // A drag from the middle of the screen does nothing; a short, slow edge drag springs back.
    drag(window, QPointF(160, 300), QPointF(300, 300));
    {
        testing_support::HeldClock clock; // the finger's pace on the app's clock
        press(window, QPointF(5, 300));
        for (int x = 20; x <= 60; x += 20)
            moveTo(window, QPointF(x, 300));
        // After 55 points of travel, the 0.75-second rest makes the release slow. Too short a
        // distance then leaves B on top at x = 0.
        clock.advance(0.75); // the finger rests
        release(window, QPointF(60, 300));
    }
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(b->view()->frame().x(), 0);
    takeLog();

    {
        testing_support::HeldClock clock; // the finger's pace on the app's clock
        press(window, QPointF(5, 300));
        for (int x = 20; x <= 120; x += 20)
            moveTo(window, QPointF(x, 300));
        // The finger has moved from x = 5 to x = 120, so the top screen has slid about 115 points.
        EXPECT_NEAR(b->view()->frame().x(), 115, 1) << "the screen follows the finger";
        EXPECT_TRUE(a->view()->window()) << "the screen below shows during the swipe";
        for (int x = 140; x <= 260; x += 20)
            moveTo(window, QPointF(x, 300));
        // The release comes 255 of the 320 points from the start, far enough to pop without speed.
        clock.advance(0.75); // a slow finish: decided by the distance
        release(window, QPointF(260, 300));
    }
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(nav->topViewController(), a);
    EXPECT_EQ(takeLog(), QStringList({"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));

    // At the root the edge swipe does nothing.
    drag(window, QPointF(5, 300), QPointF(300, 300));
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST(NavigationControllerTest, ScrollInsetsFollowTheBars)
{
    // Records the automatic insets handed to it, as a scroll view would take them.
    struct Scroller : View, ContentInsetAdjusting {
        EdgeInsets insets;
        void setAutomaticContentInsets(const EdgeInsets &i) override { insets = i; }
    };
    struct ListScreen : ViewController {
        std::shared_ptr<Scroller> list = std::make_shared<Scroller>();
        void viewDidLoad() override { view()->addSubview(list); }
    };
    auto a = std::make_shared<ListScreen>();
    auto b = std::make_shared<ListScreen>();
    // Only B asks for the bottom bar to be hidden, so A keeps the 49-point bottom inset.
    b->setHidesBottomBarWhenPushed(true);
    auto nav = NavigationController::initWithRootViewController(a);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({nav});
    auto window = showInWindow(tabs);
    EXPECT_EQ(a->view()->frame(), QRectF(0, 0, 320, 568)) << "the view lays out under the bars";
    // The 64-point top inset drops to 20 when the navigation bar is hidden at 478, so 44 of the 64
    // belong to the bar itself.
    EXPECT_EQ(a->list->insets, (EdgeInsets{64, 0, 49, 0}));
    nav->pushViewController(b, true);
    ASSERT_TRUE(finishAnimations());
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    // The tab bar is hidden for B, so nothing is kept free at the bottom.
    EXPECT_EQ(b->list->insets, (EdgeInsets{64, 0, 0, 0}));
    nav->setNavigationBarHidden(true);
    EXPECT_EQ(b->list->insets, (EdgeInsets{20, 0, 0, 0}));
    nav->setNavigationBarHidden(false);
    nav->popViewControllerAnimated(true);
    ASSERT_TRUE(finishAnimations());
    EXPECT_FALSE(tabs->tabBar()->isHidden());

    // An opaque bar puts the view below it, with no inset.
    nav->navigationBar()->setTranslucent(false);
    nav->pushViewController(std::make_shared<ListScreen>(), false);
    // The cast is valid because the screen pushed just above is a ListScreen.
    auto c = std::static_pointer_cast<ListScreen>(nav->topViewController());
    EXPECT_EQ(c->view()->frame().top(), 64);
    EXPECT_EQ(c->list->insets.top, 0);
}

namespace {
// Refuses selection of the tab at index refused; the default of -1 refuses none. Every query and
// selection is written to calls.
struct RefusingDelegate : TabBarControllerDelegate {
    int refused = -1;
    QStringList calls;
    bool shouldSelectViewController(TabBarController &tabs, const ViewControllerPtr &vc) override
    {
        const auto &all = tabs.viewControllers();
        // The index is the controller's position in the tab list. A controller not in the list
        // would get the list's size.
        const int index = int(std::find(all.begin(), all.end(), vc) - all.begin());
        calls << QString("should %1").arg(index);
        return index != refused;
    }
    void didSelectViewController(TabBarController &tabs, const ViewControllerPtr &) override
    {
        // This reads selectedIndex at the time of the callback, so the entry shows whether the
        // index was updated before the delegate is told.
        calls << QString("did %1").arg(tabs.selectedIndex());
    }
};
} // namespace

TEST(TabBarControllerTest, DelegateRefusesTapsButNotProgrammaticSelection)
{
    auto a = screen("A"), b = screen("B"), c = screen("C");
    auto tabs = std::make_shared<TabBarController>();
    std::vector<ViewControllerPtr> navs;
    for (auto &s : {a, b, c})
        navs.push_back(NavigationController::initWithRootViewController(s));
    // The navigation controller's title flows into its tab item, as 524 checks.
    navs[0]->setTitle("首页");
    navs[2]->tabBarItem().setBadgeValue("3");
    tabs->setViewControllers(navs);
    auto delegate = std::make_shared<RefusingDelegate>();
    delegate->refused = 2;
    tabs->setDelegate(delegate);
    auto window = showInWindow(tabs);
    EXPECT_EQ(navs[0]->tabBarItem().title(), QStringLiteral("首页"));
    EXPECT_EQ(takeLog(), QStringList({"A.load", "A.willAppear", "A.didAppear"}));

    // Tab 2 is refused. The selection stays on tab 0 and no screen logs a callback.
    ASSERT_TRUE(tapTab(tabs, 2));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(takeLog(), QStringList());

    ASSERT_TRUE(tapTab(tabs, 1));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(takeLog(), QStringList({"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));
    // The refused query is recorded too, followed by the accepted query for tab 1 and its
    // did-entry.
    EXPECT_EQ(delegate->calls, QStringList({"should 2", "should 1", "did 1"}));

    tabs->setSelectedIndex(2);
    EXPECT_EQ(tabs->selectedViewController(), navs[2]);
    EXPECT_TRUE(c->view()->window());
    EXPECT_FALSE(b->view()->window());
    tabs->setSelectedViewController(navs[0]);
    EXPECT_EQ(tabs->selectedIndex(), 0);
    // Still the three calls from the taps: setSelectedIndex and setSelectedViewController select
    // without asking the delegate.
    EXPECT_EQ(delegate->calls.size(), 3) << "programmatic selection does not ask";
    EXPECT_EQ(a->tabBarController(), tabs);
    // A finds both containers through its parent chain: the navigation controller directly and the
    // tab bar controller above it.
    EXPECT_EQ(a->navigationController(), navs[0]);
}

TEST(PresentationTest, PresentAndDismissFromEitherSide)
{
    auto a = screen("A");
    auto nav = NavigationController::initWithRootViewController(a);
    auto window = showInWindow(nav);
    takeLog();

    // Runs twice: once dismissing from the presenting screen A, and once from the presented root
    // L.
    for (bool fromPresenter : {false, true}) {
        SCOPED_TRACE(fromPresenter ? "dismissed by the presenter's child" : "dismissed by the presented screen");
        auto login = screen("L");
        std::weak_ptr<ViewController> weakLogin = login;
        auto modal = NavigationController::initWithRootViewController(login);
        int presented = 0, dismissed = 0;
        a->presentViewController(modal, true, [&] { ++presented; });
        EXPECT_EQ(a->presentedViewController(), modal);
        // Presented from A, the modal records the navigation controller as presenting it, not A
        // itself.
        EXPECT_EQ(modal->presentingViewController(), nav);
        // Before the animation finishes, the modal's on-screen frame is still near the bottom of
        // the 568-point window.
        EXPECT_GT(modal->view()->presentationFrame().top(), 500) << "slides up from the bottom";
        ASSERT_TRUE(finishAnimations());
        EXPECT_EQ(presented, 1);
        EXPECT_EQ(modal->view()->frame(), window->bounds());
        EXPECT_EQ(takeLog(), QStringList({"L.load", "A.willDisappear", "L.willAppear", "A.didDisappear", "L.didAppear"}));
        // A second presentation over a presenting controller is refused.
        a->presentViewController(std::make_shared<ViewController>(), false);
        EXPECT_EQ(a->presentedViewController(), modal);

        (fromPresenter ? ViewControllerPtr(a) : ViewControllerPtr(login))->dismissViewControllerAnimated(true, [&] { ++dismissed; });
        modal.reset();
        // Dropping both local references means weakLogin expires only if nothing else holds the
        // login screen after dismissal.
        login.reset();
        ASSERT_TRUE(finishAnimations());
        EXPECT_EQ(dismissed, 1);
        EXPECT_EQ(takeLog(), QStringList({"L.willDisappear", "A.willAppear", "L.didDisappear", "A.didAppear"}));
        EXPECT_FALSE(a->presentedViewController());
        EXPECT_TRUE(weakLogin.expired());
        EXPECT_TRUE(a->view()->window());
    }
}

namespace {
struct AlertLog : AlertViewDelegate {
    QStringList calls;
    void clickedButtonAtIndex(AlertView &alert, int index) override { calls << QString("click %1/%2").arg(alert.tag()).arg(index); }
    void willDismissWithButtonIndex(AlertView &alert, int index) override { calls << QString("will %1/%2").arg(alert.tag()).arg(index); }
    void didDismissWithButtonIndex(AlertView &alert, int index) override { calls << QString("did %1/%2").arg(alert.tag()).arg(index); }
};
} // namespace

TEST(AlertViewTest, ButtonIndexes)
{
    struct Case {
        QString cancel;
        QStringList others;
        int cancelIndex, firstOther, count;
    };
    // Each case gives the cancel title, the other titles, and the expected cancel index,
    // first-other index and button count. For example, cancel plus three others gives cancel at 0,
    // others from 1, and four buttons.
    const std::vector<Case> cases = {
        {"取消", {"确定"}, 0, 1, 2},
        {"确定", {}, 0, -1, 1},
        {QString(), {"一", "二"}, -1, 0, 2},
        {"取消", {"一", "二", "三"}, 0, 1, 4},
    };
    for (const auto &c : cases) {
        auto alert = AlertView::make("提示", "m", {}, c.cancel, c.others);
        EXPECT_EQ(alert->cancelButtonIndex(), c.cancelIndex) << c.cancel.toStdString();
        EXPECT_EQ(alert->firstOtherButtonIndex(), c.firstOther);
        EXPECT_EQ(alert->numberOfButtons(), c.count);
        for (int i = 0; i < c.others.size(); ++i)
            EXPECT_EQ(alert->buttonTitleAtIndex(i + (c.cancelIndex + 1)), c.others[i]);
    }
    auto alert = AlertView::make("", "m", {}, "取消", {"a"});
    // The new button goes after cancel (0) and "a" (1), at index 2.
    EXPECT_EQ(alert->addButtonWithTitle("b"), 2);
    EXPECT_EQ(alert->buttonTitleAtIndex(2), "b");
    // An index past the last button gives an empty string.
    EXPECT_EQ(alert->buttonTitleAtIndex(9), QString());
    alert->setAlertViewStyle(AlertViewStyle::LoginAndPasswordInput);
    // The login-and-password style has two fields: index 1 is the secure password field, and there
    // is no field at index 2.
    ASSERT_TRUE(alert->textFieldAtIndex(1));
    EXPECT_TRUE(alert->textFieldAtIndex(1)->isSecureTextEntry());
    EXPECT_FALSE(alert->textFieldAtIndex(2));
}

TEST(AlertViewTest, BlocksTheWindowQueuesAndReleasesItself)
{
    auto root = std::make_shared<ViewController>();
    auto window = showInWindow(root);
    int underTaps = 0;
    auto under = Button::buttonWithType(ButtonType::System);
    under->setTitle("下面");
    under->setFrame(QRectF(0, 250, 320, 100)); // under the alert's box and beside it
    under->addTarget([&](Control &) { ++underTaps; }, ControlEventTouchUpInside);
    root->view()->addSubview(under);

    auto delegate = std::make_shared<AlertLog>();
    std::weak_ptr<AlertView> first, second;
    {
        auto a = AlertView::make("提示", "支付成功", delegate, "确定");
        // This tag appears in the delegate log. The second alert keeps the default tag 0.
        a->setTag(10000000);
        a->show();
        auto b = AlertView::make("", "GPS定位您在上海,需要切换到上海吗?", delegate, "取消", {"切换"});
        b->show();
        first = a;
        second = b;
    }
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(currentAlert(), first.lock());
    // Alerts are shown one at a time; the second is not visible until the first is dismissed.
    EXPECT_FALSE(second.lock()->isVisible()) << "the second waits";
    tapAt(window, QPointF(10, 300));
    // One tap falls beside the alert box and one under it, and neither reaches the button below.
    tapAt(window, QPointF(160, 300));
    EXPECT_EQ(underTaps, 0) << "the alert blocks the window";

    ASSERT_TRUE(tapAlertButton("确定"));
    EXPECT_TRUE(first.expired()) << "released once dismissed";
    ASSERT_TRUE(finishAnimations());
    ASSERT_EQ(currentAlert(), second.lock());
    // Two buttons side by side, cancel on the left.
    auto cancel = findButton(second.lock()->alertBox(), "取消");
    auto other = findButton(second.lock()->alertBox(), "切换");
    ASSERT_TRUE(cancel && other);
    EXPECT_LT(cancel->frame().x(), other->frame().x());
    EXPECT_EQ(cancel->frame().y(), other->frame().y());
    ASSERT_TRUE(tapAlertButton("切换"));
    EXPECT_TRUE(second.expired());
    // For each alert the delegate hears the click, then will-dismiss, then did-dismiss, with the
    // tapped button's index. The first alert's OK is at 0 and the second's "切换" at 1.
    EXPECT_EQ(delegate->calls, QStringList({"click 10000000/0", "will 10000000/0", "did 10000000/0", "click 0/1",
                                            "will 0/1", "did 0/1"}));
    EXPECT_FALSE(currentAlert());
    ASSERT_TRUE(tap(under));
    EXPECT_EQ(underTaps, 1);
}

TEST(AlertViewTest, ProgrammaticDismissSkipsTheClickAndStackedButtons)
{
    auto window = showInWindow(std::make_shared<ViewController>());
    auto delegate = std::make_shared<AlertLog>();
    int handled = -1;
    auto alert = AlertView::make("t", "m", delegate, "取消", {"一", "二"});
    alert->setHandler([&](AlertView &, int index) { handled = index; });
    alert->show();
    ASSERT_TRUE(finishAnimations());
    auto one = findButton(alert->alertBox(), "一"), two = findButton(alert->alertBox(), "二"),
         cancel = findButton(alert->alertBox(), "取消");
    ASSERT_TRUE(one && two && cancel);
    EXPECT_LT(one->frame().y(), two->frame().y());
    EXPECT_LT(two->frame().y(), cancel->frame().y()) << "stacked, cancel last";
    // Index 2 is "二". A programmatic dismissal reports will and did to the delegate but no click,
    // and the handler is never called.
    alert->dismissWithClickedButtonIndex(2, false);
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(delegate->calls, QStringList({"will 0/2", "did 0/2"}));
    EXPECT_EQ(handled, -1);
    EXPECT_FALSE(alert->isVisible());
}

namespace {
struct SheetLog : ActionSheetDelegate {
    QStringList calls;
    void clickedButtonAtIndex(ActionSheet &s, int index) override { calls << QString("click %1/%2").arg(s.tag()).arg(index); }
    void didDismissWithButtonIndex(ActionSheet &s, int index) override { calls << QString("did %1/%2").arg(s.tag()).arg(index); }
};
} // namespace

TEST(ActionSheetTest, IndexesAndTapOutsideCancels)
{
    auto sheet = ActionSheet::make("上传照片", {}, "取消", "清空", {"从相册中上传", "拍照"});
    // Destructive comes first at 0, the others follow, and cancel is last: with two others it is
    // at 3.
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
    EXPECT_EQ(sheet->buttonTitleAtIndex(2), "拍照");
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    auto plain = ActionSheet::make("", {}, "取消", QString(), {"男", "女"});
    EXPECT_EQ(plain->destructiveButtonIndex(), -1);
    // With no destructive button, "男" and "女" take 0 and 1, and cancel moves up to 2.
    EXPECT_EQ(plain->cancelButtonIndex(), 2);

    auto root = std::make_shared<ViewController>();
    auto window = showInWindow(root);
    auto delegate = std::make_shared<SheetLog>();
    sheet->setDelegate(delegate);
    sheet->setTag(20000);
    sheet->showInView(root->view());
    ASSERT_TRUE(finishAnimations());
    // The sheet's panel sits at the bottom of the 568-point window.
    EXPECT_NEAR(sheet->sheetView()->frame().bottom(), 568, 0.5);
    ASSERT_TRUE(tapActionSheetButton("拍照"));
    // The same sheet is shown again after being dismissed.
    sheet->showInView(root->view());
    ASSERT_TRUE(finishAnimations());
    // A tap outside the panel dismisses with the cancel index, 3, which is reported as a click
    // followed by did.
    tapAt(window, QPointF(160, 100));
    ASSERT_TRUE(finishAnimations());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(delegate->calls, QStringList({"click 20000/2", "did 20000/2", "click 20000/3", "did 20000/3"}));
}

// Alerts and sheets alike: while one appears or goes away its dimming takes every touch and taps
// click nothing; taking them all down frees the screen without a click.
TEST(ModalPromptTest, AppearingAndGoingAwayKeepTheTouchesAndRemoveAllFreesTheScreen)
{
    using Show = std::function<std::shared_ptr<ModalPrompt>(const std::shared_ptr<View> &in, int &clicks)>;
    // Describes one prompt type: how to show it with a click counter, how to find its panel
    // holding the buttons, and how to remove every instance of it.
    struct Kind {
        const char *name;
        Show show;
        std::function<std::shared_ptr<View>(const std::shared_ptr<ModalPrompt> &)> panel;
        std::function<void()> removeAll;
    };
    const std::vector<Kind> kinds = {
        {"alert",
         [](const std::shared_ptr<View> &, int &clicks) {
             auto alert = AlertView::make("提示", "确定吗?", {}, "取消", {"好"});
             alert->setHandler([&clicks](AlertView &, int) { ++clicks; });
             alert->show();
             return std::shared_ptr<ModalPrompt>(alert);
         },
         [](const std::shared_ptr<ModalPrompt> &p) { return std::static_pointer_cast<AlertView>(p)->alertBox(); },
         [] { AlertView::removeAllAlerts(); }},
        {"sheet",
         [](const std::shared_ptr<View> &in, int &clicks) {
             auto sheet = ActionSheet::make("选择", {}, "取消", QString(), {"好"});
             sheet->setHandler([&clicks](ActionSheet &, int) { ++clicks; });
             sheet->showInView(in);
             return std::shared_ptr<ModalPrompt>(sheet);
         },
         [](const std::shared_ptr<ModalPrompt> &p) { return std::static_pointer_cast<ActionSheet>(p)->sheetView(); },
         [] { ActionSheet::removeAllSheets(); }},
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.name);
        auto root = std::make_shared<ViewController>();
        auto window = showInWindow(root);
        int underTaps = 0, clicks = 0;
        auto under = Button::buttonWithType(ButtonType::Custom);
        under->setFrame(window->bounds());
        under->addTarget([&](Control &) { ++underTaps; }, ControlEventTouchUpInside);
        root->view()->addSubview(under);
        const QPointF aside(160, 100); // on the dimming, away from either panel

        // While it appears, taps on the screen below, on the dimming or on a button do nothing.
        auto prompt = kind.show(root->view(), clicks);
        auto ok = findButton(kind.panel(prompt), "好");
        ASSERT_TRUE(ok);
        const QPointF okAt = ok->convertPointToView(ok->bounds().center(), nullptr);
        // While the prompt is still appearing, taps on the dimming and on its "好" button are
        // ignored.
        tapAtNow(window, aside);
        tapAtNow(window, okAt);
        EXPECT_EQ(underTaps, 0);
        EXPECT_EQ(clicks, 0);
        ASSERT_TRUE(finishAnimations());
        ASSERT_TRUE(prompt->isVisible());

        // This tap clicks "好" and starts the dismissal. The two taps made while it is going away
        // must not count.
        tapAt(window, okAt);
        ASSERT_TRUE(prompt->isVisible()) << "still going away";
        tapAtNow(window, okAt);
        tapAtNow(window, aside);
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(underTaps, 0);
        ASSERT_TRUE(finishAnimations());
        EXPECT_FALSE(prompt->isVisible());
        // Only once the prompt is gone do taps reach the full-window button underneath.
        tapAt(window, aside);
        EXPECT_EQ(underTaps, 1);

        auto first = kind.show(root->view(), clicks), second = kind.show(root->view(), clicks);
        ASSERT_TRUE(finishAnimations());
        // Removing all prompts hides both at once without a click, so clicks stays 1, and after
        // the animation the screen takes taps again.
        kind.removeAll();
        EXPECT_FALSE(first->isVisible());
        EXPECT_FALSE(second->isVisible());
        ASSERT_TRUE(finishAnimations());
        tapAt(window, aside);
        EXPECT_EQ(underTaps, 2);
        EXPECT_EQ(clicks, 1);
    }
}

TEST(ImagePickerControllerTest, CameraAvailabilityFollowsTheDevice)
{
    CaptureDevice::setDefaultVideoDeviceForTesting(std::make_shared<FrameFeeder>());
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
    // The photo library remains available even with no video device set.
    CaptureDevice::setDefaultVideoDeviceForTesting(nullptr);
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
}

TEST(ControllerRenderTest, TabShellWithPushedScreenAndAlert)
{
    auto tabs = std::make_shared<TabBarController>();
    std::vector<ViewControllerPtr> navs;
    const QStringList titles = {"首页", "附近", "卡包", "发现"};
    for (const auto &t : titles) {
        auto root = screen(t);
        auto nav = NavigationController::initWithRootViewController(root);
        nav->setTitle(t);
        nav->tabBarItem().setImage(Image::imageWithColor(Color::blackColor(), QSizeF(24, 24)));
        navs.push_back(nav);
    }
    navs[1]->tabBarItem().setBadgeValue("5");
    tabs->setViewControllers(navs);
    tabs->tabBar()->setTintColor(Color::rgb(52, 173, 142));
    auto window = showInWindow(tabs);
    auto nav = std::static_pointer_cast<NavigationController>(navs[0]);
    auto detail = screen("详情");
    nav->pushViewController(detail, true);
    ASSERT_TRUE(finishAnimations());
    nav->topViewController()->navigationItem().setRightBarButtonItem(BarButtonItem::withTitle("分享"));
    AlertView::make("提示", "确定要退出？", {}, "取消", {"退出"})->show();
    ASSERT_TRUE(finishAnimations());
    const QString path = renderToArtifact(window, "controllers_tab_push_alert.png");
    EXPECT_FALSE(path.isEmpty());
    // Cancels the alert and pops the pushed screen without animation, so the second image shows
    // the plain tab shell.
    ASSERT_TRUE(tapAlertButton("取消"));
    nav->popViewControllerAnimated(false);
    renderToArtifact(window, "controllers_tab_shell.png");
}

namespace {
// A view that records the automatic insets its screen gives it, as a scroll view takes them.
struct InsetView : View, ContentInsetAdjusting {
    EdgeInsets insets;
    void setAutomaticContentInsets(const EdgeInsets &i) override { insets = i; }
};
// Its view is an InsetView, so insets() can read what the screen was given.
struct InsetScreen : ViewController {
    explicit InsetScreen(bool hidesBottomBar) { setHidesBottomBarWhenPushed(hidesBottomBar); }
    void loadView() override { setView(std::make_shared<InsetView>()); }
    // The cast is valid because loadView installs an InsetView as the root view.
    EdgeInsets insets() { return std::static_pointer_cast<InsetView>(view())->insets; }
};
} // namespace

TEST(TabBarControllerTest, AScreenThatHidesTheBarHidesItForEveryScreenAboveIt)
{
    auto root = std::make_shared<InsetScreen>(false);
    auto nav = NavigationController::initWithRootViewController(root);
    auto other = NavigationController::initWithRootViewController(std::make_shared<InsetScreen>(false));
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({nav, other});
    auto window = showInWindow(tabs);
    ASSERT_FALSE(tabs->tabBar()->isHidden());
    // With the tab bar showing, the root is inset 49 at the bottom.
    EXPECT_EQ(root->insets().bottom, 49);

    // One screen that hides the bar, then two that do not ask.
    auto hiding = std::make_shared<InsetScreen>(true);
    auto second = std::make_shared<InsetScreen>(false);
    auto third = std::make_shared<InsetScreen>(false);
    // After each push, whether or not that screen asks, the bar stays hidden because the hiding
    // screen is still in the stack.
    for (const auto &s : {hiding, second, third}) {
        nav->pushViewController(s, true);
        ASSERT_TRUE(finishAnimations());
        EXPECT_TRUE(tabs->tabBar()->isHidden()) << nav->viewControllers().size();
        EXPECT_EQ(s->view()->frame(), QRectF(0, 0, 320, 568));
        EXPECT_EQ(s->insets(), (EdgeInsets{64, 0, 0, 0})) << "nothing is kept free for the hidden bar";
    }
    // Another tab and back: still hidden.
    tabs->setSelectedIndex(1);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    tabs->setSelectedIndex(0);
    EXPECT_TRUE(tabs->tabBar()->isHidden());

    // Popping back: hidden while the hiding screen is in the stack, shown once it has gone.
    const struct {
        std::shared_ptr<InsetScreen> top;
        bool hidden;
    } pops[] = {{second, true}, {hiding, true}, {root, false}};
    for (const auto &pop : pops) {
        ASSERT_TRUE(tapBackButton(nav));
        ASSERT_TRUE(finishAnimations());
        ASSERT_EQ(nav->topViewController(), pop.top);
        EXPECT_EQ(tabs->tabBar()->isHidden(), pop.hidden) << nav->viewControllers().size();
    }
    EXPECT_EQ(root->insets().bottom, 49);

    // A screen pushed above a hiding one that is not on top any more: hidden at once, and a
    // pop to the root brings the bar back.
    nav->setViewControllers({root, hiding, second}, false);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    nav->popToRootViewControllerAnimated(true);
    ASSERT_TRUE(finishAnimations());
    EXPECT_FALSE(tabs->tabBar()->isHidden());
}

TEST(TabBarControllerTest, TappingTheSelectedTabPopsItsStackOnceTheDelegateAgrees)
{
    auto a = screen("A"), b = screen("B"), c = screen("C");
    auto nav = NavigationController::initWithRootViewController(a);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({nav, NavigationController::initWithRootViewController(screen("D"))});
    auto delegate = std::make_shared<RefusingDelegate>();
    // Refusing index 0 refuses the tab that is already selected, which is the tab whose stack
    // would pop.
    delegate->refused = 0;
    tabs->setDelegate(delegate);
    auto window = showInWindow(tabs);
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    takeLog();

    // The delegate is asked even about the selected tab. Once refused, all three screens stay.
    ASSERT_TRUE(tapTab(tabs, 0));
    EXPECT_EQ(nav->viewControllers().size(), 3u) << "refused: nothing pops";
    EXPECT_EQ(delegate->calls, QStringList({"should 0"}));

    delegate->refused = -1;
    ASSERT_TRUE(tapTab(tabs, 0));
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(nav->viewControllers(), std::vector<ViewControllerPtr>({a}));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    // Agreeing pops to the root and reports did for index 0, without changing the selection.
    EXPECT_EQ(delegate->calls, QStringList({"should 0", "should 0", "did 0"}));
    EXPECT_EQ(takeLog(), QStringList({"C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"}));

    // At the root a tap changes nothing.
    ASSERT_TRUE(tapTab(tabs, 0));
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(takeLog(), QStringList());
}

TEST(NavigationControllerTest, TranslucentBarsHideWhatLiesUnderThemAndKeepTheInsets)
{
    // Black content under both bars: through the bars' material it is only a faint shadow.
    auto root = std::make_shared<InsetScreen>(false);
    auto nav = NavigationController::initWithRootViewController(root);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({nav});
    auto window = showInWindow(tabs);
    root->view()->setBackgroundColor(Color::blackColor());
    EXPECT_TRUE(nav->navigationBar()->isTranslucent());
    EXPECT_EQ(root->view()->frame(), QRectF(0, 0, 320, 568));
    EXPECT_EQ(root->insets(), (EdgeInsets{64, 0, 49, 0}));

    const QImage shot = window->renderToImage(1.0);
    shot.save(artifactPath("translucent-bars-over-black.png"));
    // y = 30 and 55 lie under the 64-point navigation bar, and y = 540 under the tab bar. Red and
    // blue of at least 240 there show the bars cover the black content almost completely.
    for (const QPoint p : {QPoint(5, 30), QPoint(5, 55), QPoint(5, 540)}) {
        const QColor c = shot.pixelColor(p);
        EXPECT_GE(c.red(), 240) << p.y();
        EXPECT_GE(c.blue(), 240) << p.y();
    }
    // y = 300 lies between the bars, where the black content shows through unchanged.
    EXPECT_EQ(shot.pixelColor(QPoint(5, 300)), QColor(0, 0, 0)) << "between the bars the content shows";
}
