/*
 * Test helpers that drive the app's screens and wait for them to settle. finishAnimations polls
 * until no view-controller transition is in flight and no view in any window animates, for three
 * polls in a row; waitForQuiet applies the same rule to a wider snapshot that also counts
 * transfers, picture downloads, pool threads, tap holds and progress overlays. The tap helpers
 * find a button in an alert, action sheet, navigation bar or tab bar, tap it, then call
 * finishAnimations, so true means the tap happened and the screen settled. Forms without Now first
 * wait for a quiet app; on a time-out both waits print what was still busy to stderr.
 */
#include "tests/support/ControllerTesting.h"

#include "platform/core/TapHold.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ImageLoader.h"
#include "platform/view/Animation.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/widgets/ProgressHUD.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <QElapsedTimer>
#include <QThreadPool>

#include <cstdio>
#include <ctime>
#include <functional>
#include <typeinfo>

namespace testing_support {

namespace {
// Depth-first over the subview tree, stopping at the first animating view; a null view counts as
// still.
bool anyAnimating(const std::shared_ptr<plat::View> &view)
{
    if (!view)
        return false;
    if (view->isAnimating())
        return true;
    for (auto &s : view->subviews())
        if (anyAnimating(s))
            return true;
    return false;
}

// Busy while any transition is in flight or any view of any window animates.
bool idle()
{
    if (plat::ViewController::transitionsInFlight() > 0)
        return false;
    for (auto &w : plat::Window::allWindows())
        if (anyAnimating(w))
            return false;
    return true;
}

std::string busyDescription()
{
    std::string busy = " " + std::to_string(plat::ViewController::transitionsInFlight()) + " transitions;";
    // A std::function is needed so that the lambda can call itself for the subviews.
    std::function<void(const std::shared_ptr<plat::View> &)> collect = [&](const std::shared_ptr<plat::View> &view) {
        if (view->isAnimating())
            busy += std::string(" ") + typeid(*view).name();
        for (auto &s : view->subviews())
            collect(s);
    };
    for (auto &w : plat::Window::allWindows())
        collect(w);
    return busy;
}

// Fails without tapping when the root or the titled button is missing; after the tap it waits for
// the screen to settle.
bool tapButtonIn(const std::shared_ptr<plat::View> &root, const QString &title, bool now = false)
{
    if (!root)
        return false;
    auto button = findButton(root, title);
    if (!button || !(now ? tapNow(button) : tap(button)))
        return false;
    return finishAnimations();
}
} // namespace

std::shared_ptr<plat::Window> showInWindow(const std::shared_ptr<plat::ViewController> &controller)
{
    auto window = std::make_shared<plat::Window>();
    window->setBackgroundColor(plat::Color::whiteColor());
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    // The result of the wait is ignored, so a presentation that does not settle still returns the
    // window.
    finishAnimations();
    return window;
}

bool finishAnimations(int timeoutMs)
{
    // Completions run on the next turn of the loop: require three idle turns in a row.
    int calm = 0, polls = 0, busyPolls = 0;
    std::string lastBusy;
    QElapsedTimer wall;
    wall.start();
    // Thread CPU time is taken at the start so the report can set it against wall time.
    timespec cpu0{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
    if (waitUntil([&] {
            ++polls;
            if (idle())
                return ++calm >= 3;
            // Resetting calm makes the idle turns consecutive: idle, idle, busy, idle still needs
            // two more idle turns.
            calm = 0;
            ++busyPolls;
            lastBusy = busyDescription();
            return false;
        }, timeoutMs))
        return true;
    // Say what kept the screen busy, so that a time-out on a loaded machine can be told apart.
    timespec cpu1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
    // The seconds and nanoseconds are differenced separately; from 1.9 s to 2.1 s that gives 1000
    // + (-800) = 200 ms.
    std::fprintf(stderr, "finishAnimations: busy at %d of %d turns, last:%s; %lld ms wall, %.0f ms cpu\n", busyPolls, polls,
                 lastBusy.c_str(), (long long)wall.elapsed(),
                 (cpu1.tv_sec - cpu0.tv_sec) * 1e3 + (cpu1.tv_nsec - cpu0.tv_nsec) / 1e6);
    return false;
}

namespace {
// What the app has under way; quiet when all of it is none.
struct Work {
    // All fields are read at construction, so each Work is a snapshot of one moment; transfers
    // counts running requests plus sends still waiting.
    int transfers = plat::HttpClient::everyClientsRunningCount() + plat::HttpClient::everyWaitingSendCount();
    int pictures = plat::ImageLoader::shared().downloadCount();
    int poolThreads = QThreadPool::globalInstance()->activeThreadCount();
    int heldTaps = plat::TapHold::liveCount();
    int overlays = plat::ProgressHUD::overlaysUp();
    bool moving = !idle();

    bool quiet() const { return !transfers && !pictures && !poolThreads && !heldTaps && !overlays && !moving; }
    std::string description() const
    {
        return std::to_string(transfers) + " transfers, " + std::to_string(pictures) + " pictures, " +
               std::to_string(poolThreads) + " pool threads, " + std::to_string(heldTaps) + " tap holds, " +
               std::to_string(overlays) + " overlays;" + (moving ? busyDescription() : std::string(" nothing moving"));
    }
};
} // namespace

bool waitForQuiet(int timeoutMs)
{
    int calm = 0;
    std::string lastBusy;
    QElapsedTimer wall;
    wall.start();
    if (waitUntil(
            [&] {
                // A new snapshot is taken on every poll, and quiet must hold for three polls in a
                // row.
                const Work work;
                if (work.quiet())
                    return ++calm >= 3;
                calm = 0;
                lastBusy = work.description();
                return false;
            },
            timeoutMs))
        return true;
    std::fprintf(stderr, "waitForQuiet: still busy after %lld ms: %s\n", (long long)wall.elapsed(), lastBusy.c_str());
    return false;
}

std::shared_ptr<plat::AlertView> currentAlert() { return plat::AlertView::currentAlert(); }

bool tapAlertButton(const QString &title)
{
    // Settling first lets an alert that is still appearing become current before it is looked up;
    // false if no alert is shown.
    finishAnimations();
    auto alert = currentAlert();
    return alert && tapButtonIn(alert->alertBox(), title);
}

bool tapAlertButtonNow(const QString &title)
{
    finishAnimations();
    auto alert = currentAlert();
    return alert && tapButtonIn(alert->alertBox(), title, true);
}

bool tapActionSheetButton(const QString &title)
{
    // Same as for alerts, over the current action sheet's view.
    finishAnimations();
    auto sheet = plat::ActionSheet::currentActionSheet();
    return sheet && tapButtonIn(sheet->sheetView(), title);
}

namespace {
bool tapBack(const std::shared_ptr<plat::NavigationController> &nav, bool now)
{
    // The quiet check is applied only here, so the tap itself below is always the immediate form.
    if (!now && !quietForTap())
        return false;
    if (!nav)
        return false;
    auto bar = nav->navigationBar();
    std::shared_ptr<plat::View> target = bar->backButton();
    // Without a back button, the top controller's left item is used: its custom view if it has
    // one, otherwise a bar button with the item's title whose frame starts left of x 160.
    if (!target) {
        auto top = nav->topViewController();
        auto item = top ? top->navigationItem().leftBarButtonItem() : nullptr;
        if (item && item->customView())
            target = item->customView();
        else if (item)
            for (auto &b : findAll<plat::Button>(bar))
                if (b->currentTitle() == item->title() && b->frame().x() < 160) {
                    target = b;
                    break;
                }
    }
    if (!target || !tapNow(target))
        return false;
    return finishAnimations();
}
} // namespace

bool tapBackButton(const std::shared_ptr<plat::NavigationController> &nav) { return tapBack(nav, false); }

bool tapBackButtonNow(const std::shared_ptr<plat::NavigationController> &nav) { return tapBack(nav, true); }

bool tapTab(const std::shared_ptr<plat::TabBarController> &tabs, int index)
{
    return quietForTap() && tapTabNow(tabs, index);
}

bool tapTabNow(const std::shared_ptr<plat::TabBarController> &tabs, int index)
{
    auto bar = tabs ? tabs->tabBar() : nullptr;
    auto window = bar ? bar->window() : nullptr;
    // Fails without tapping when there is no tab bar, it is not in a window, or it is hidden.
    if (!window || bar->isHidden())
        return false;
    const QRectF cell = bar->itemRect(index);
    // An empty cell rectangle gives false without a tap.
    if (cell.isEmpty())
        return false;
    // The cell's centre is converted out of the bar's coordinates with a null view and tapped on
    // the window.
    tapAtNow(window, bar->convertPointToView(cell.center(), nullptr));
    return finishAnimations();
}

} // namespace testing_support
