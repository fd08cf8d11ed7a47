#include "tests/support/ControllerTesting.h"

#include "platform/view/Animation.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

namespace testing_support {

namespace {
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

bool idle()
{
    if (plat::ViewController::transitionsInFlight() > 0)
        return false;
    for (auto &w : plat::Window::allWindows())
        if (anyAnimating(w))
            return false;
    return true;
}

bool tapButtonIn(const std::shared_ptr<plat::View> &root, const QString &title)
{
    if (!root)
        return false;
    auto button = findButton(root, title);
    if (!button || !tap(button))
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
    finishAnimations();
    return window;
}

bool finishAnimations(int timeoutMs)
{
    // Completions run on the next turn of the loop: require two idle turns in a row.
    int calm = 0;
    return waitUntil([&] {
        calm = idle() ? calm + 1 : 0;
        return calm >= 3;
    }, timeoutMs);
}

std::shared_ptr<plat::AlertView> currentAlert() { return plat::AlertView::currentAlert(); }

bool tapAlertButton(const QString &title)
{
    finishAnimations();
    auto alert = currentAlert();
    return alert && tapButtonIn(alert->alertBox(), title);
}

bool tapActionSheetButton(const QString &title)
{
    finishAnimations();
    auto sheet = plat::ActionSheet::currentActionSheet();
    return sheet && tapButtonIn(sheet->sheetView(), title);
}

bool tapBackButton(const std::shared_ptr<plat::NavigationController> &nav)
{
    if (!nav)
        return false;
    auto bar = nav->navigationBar();
    std::shared_ptr<plat::View> target = bar->backButton();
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
    if (!target || !tap(target))
        return false;
    return finishAnimations();
}

bool tapTab(const std::shared_ptr<plat::TabBarController> &tabs, int index)
{
    auto bar = tabs ? tabs->tabBar() : nullptr;
    auto window = bar ? bar->window() : nullptr;
    if (!window || bar->isHidden())
        return false;
    const QRectF cell = bar->itemRect(index);
    if (cell.isEmpty())
        return false;
    tapAt(window, bar->convertPointToView(cell.center(), nullptr));
    return finishAnimations();
}

} // namespace testing_support
