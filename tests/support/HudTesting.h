#pragma once

#include "platform/widgets/ProgressHUD.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <QString>
#include <QStringList>

#include <memory>

// What progress overlays and toasts are up over a view.
namespace testing_support {

// Whether a progress overlay (a HUD that is not a toast) is in the subtree of `view`. It leaves
// the tree when its hide has ended.
inline bool overlayShown(const std::shared_ptr<plat::View> &view)
{
    for (auto &hud : findAll<plat::ProgressHUD>(view))
        if (!hud->isToast())
            return true;
    return false;
}

// Whether a toast reading `text` (exactly) is in the subtree of `view`.
inline bool toastShown(const std::shared_ptr<plat::View> &view, const QString &text)
{
    for (auto &hud : findAll<plat::ProgressHUD>(view))
        if (hud->isToast() && hud->labelText() == text)
            return true;
    return false;
}

// Waits (bounded) until a toast reading `text` has shown over `view` or a view inside it during
// the running test, whether or not it is still up: a toast lasts 1.5 s, and a busy machine can
// spend that long inside the step before the wait. Each toast answers one wait, so a second
// wait for the same text waits for a second toast.
bool waitToast(const std::shared_ptr<plat::View> &view, const QString &text);
// The same without waiting: whether such a toast has shown and not yet answered a wait; it then
// has. False also says that no such toast came.
bool takeToast(const std::shared_ptr<plat::View> &view, const QString &text);

// The texts of every toast that has shown over `view` or a view inside it during the running test,
// in order, whether or not they are still up or have answered a wait.
QStringList toastsShown(const std::shared_ptr<plat::View> &view);

// Starts the record of toasts over (the harness does at each test's start) and keeps it.
void recordToasts();

// Ends the toasts on the view now instead of after their 1.5 s (they take the view's touches);
// their completions run.
inline void endToasts(const std::shared_ptr<plat::View> &view)
{
    for (auto &hud : findAll<plat::ProgressHUD>(view))
        if (hud->isToast())
            hud->hide(false);
    finishAnimations();
}

} // namespace testing_support

using testing_support::endToasts;
using testing_support::overlayShown;
using testing_support::recordToasts;
using testing_support::takeToast;
using testing_support::toastsShown;
using testing_support::toastShown;
using testing_support::waitToast;
