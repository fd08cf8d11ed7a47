/*
 * Keeps a per-process record of the toasts shown during a test and answers questions about them.
 * recordToasts clears the record and installs a show observer that appends each toast's parent
 * view and text. takeToast and waitToast consume the first unanswered match, while toastsShown
 * lists every match in order.
 */
#include "tests/support/HudTesting.h"

#include <vector>

namespace testing_support {

namespace {
struct ShownToast {
    // A weak reference, so the record does not keep the view alive; once the view is gone the
    // toast matches no view.
    std::weak_ptr<plat::View> over;
    QString text;
    bool answered = false;
};
std::vector<ShownToast> &shownToasts()
{
    // Lives for the whole process; only recordToasts empties it between tests.
    static std::vector<ShownToast> toasts;
    return toasts;
}
// Whether the toast showed over `view` or a view inside it.
bool over(const ShownToast &toast, const std::shared_ptr<plat::View> &view)
{
    const auto shownOver = toast.over.lock();
    return view && shownOver && (shownOver == view || shownOver->isDescendantOfView(view.get()));
}
} // namespace

bool takeToast(const std::shared_ptr<plat::View> &view, const QString &text)
{
    for (auto &toast : shownToasts()) {
        // Takes the earliest unanswered match in show order and marks it, so two waits for the
        // same text need two toasts.
        if (!toast.answered && toast.text == text && over(toast, view)) {
            toast.answered = true;
            return true;
        }
    }
    return false;
}

QStringList toastsShown(const std::shared_ptr<plat::View> &view)
{
    QStringList texts;
    for (const auto &toast : shownToasts())
        if (over(toast, view))
            texts << toast.text;
    return texts;
}

void recordToasts()
{
    shownToasts().clear();
    plat::ProgressHUD::setShowObserver([](const plat::ProgressHUD &hud) {
        if (hud.isToast())
            shownToasts().push_back(ShownToast{hud.superview(), hud.labelText()});
    });
}

bool waitToast(const std::shared_ptr<plat::View> &view, const QString &text)
{
    // Retries takeToast on each turn of the bounded wait until it claims a matching toast.
    return waitUntil([&] { return takeToast(view, text); });
}

} // namespace testing_support
