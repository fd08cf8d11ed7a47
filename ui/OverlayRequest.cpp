/*
 * Shows and hides progress overlays for requests. An action's overlay carries a tag, so the end of
 * a page load leaves it alone and only the returned closure takes it down.
 */
#include "ui/OverlayRequest.h"

#include "platform/widgets/ProgressHUD.h"

namespace {
// Marks the overlay an acting request waits behind.
constexpr int kActionOverlayTag = 0x51A7;
} // namespace

std::function<void()> showOverlayUntilFailure(const std::shared_ptr<plat::View> &view, const QString &text,
                                              int animationType, RequestKind kind)
{
    auto hud = showProgressOverlay(view, text, animationType);
    if (hud && acts(kind))
        hud->setTag(kActionOverlayTag);
    // The weak pointer keeps the closure from holding the overlay alive. An overlay already gone
    // or hiding is not hidden twice.
    std::weak_ptr<plat::ProgressHUD> weak = hud;
    return [weak] {
        auto shown = weak.lock();
        if (shown && shown->superview() && !shown->isHiding())
            hideProgressOverlay(shown, 1, {});
    };
}

void hideOverlayAfterPageLoad(const std::shared_ptr<plat::View> &view, std::function<void()> completion)
{
    std::shared_ptr<plat::ProgressHUD> found;
    if (view) {
        const auto &subs = view->subviews();
        // The search walks the subviews from last to first and stops at the first overlay that
        // fits. A null result is still passed on to hideProgressOverlay.
        for (auto it = subs.rbegin(); it != subs.rend() && !found; ++it)
            if (auto hud = std::dynamic_pointer_cast<plat::ProgressHUD>(*it))
                if (!hud->isToast() && !hud->isHiding() && hud->tag() != kActionOverlayTag)
                    found = hud;
    }
    hideProgressOverlay(found, 1, std::move(completion));
}
