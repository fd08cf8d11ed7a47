#include "tests/support/HudTesting.h"

#include <vector>

namespace testing_support {

namespace {
struct ShownToast {
    std::weak_ptr<plat::View> over;
    QString text;
    bool answered = false;
};
std::vector<ShownToast> &shownToasts()
{
    static std::vector<ShownToast> toasts;
    return toasts;
}
} // namespace

bool takeToast(const std::shared_ptr<plat::View> &view, const QString &text)
{
    if (!view)
        return false;
    for (auto &toast : shownToasts()) {
        if (toast.answered || toast.text != text)
            continue;
        const auto over = toast.over.lock();
        if (over && (over == view || over->isDescendantOfView(view.get()))) {
            toast.answered = true;
            return true;
        }
    }
    return false;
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
    return waitUntil([&] { return takeToast(view, text); });
}

} // namespace testing_support
