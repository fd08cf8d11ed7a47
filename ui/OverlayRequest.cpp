#include "ui/OverlayRequest.h"

#include "platform/widgets/ProgressHUD.h"

RequestCompletionBlock behindOverlay(const std::shared_ptr<plat::View> &view, RequestCompletionBlock completion,
                                     const QString &text, int animationType)
{
    std::weak_ptr<plat::ProgressHUD> weak = showProgressOverlay(view, text, animationType);
    return std::move(completion).alsoOnFailure([weak] {
        auto shown = weak.lock();
        if (shown && shown->superview() && !shown->isHiding())
            hideProgressOverlay(shown, 1, {});
    });
}
