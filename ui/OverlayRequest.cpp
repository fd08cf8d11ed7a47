#include "ui/OverlayRequest.h"

#include "platform/widgets/ProgressHUD.h"

std::function<void()> showOverlayUntilFailure(const std::shared_ptr<plat::View> &view, const QString &text,
                                              int animationType)
{
    std::weak_ptr<plat::ProgressHUD> weak = showProgressOverlay(view, text, animationType);
    return [weak] {
        auto shown = weak.lock();
        if (shown && shown->superview() && !shown->isHiding())
            hideProgressOverlay(shown, 1, {});
    };
}
