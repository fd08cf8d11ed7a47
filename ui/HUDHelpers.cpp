/*
 * Helpers for progress overlays, toasts, text measuring and mobile-number checks. Every overlay
 * comes from makeProgressOverlay, green with white text. showProgressOverlay returns an overlay
 * that hideProgressOverlay takes down later; hideProgressOverlayOfView finds a view's overlay
 * through HUDForView. Before showing a new toast, showToast takes down every toast near the view,
 * so toasts replace each other rather than stacking.
 */
#include "ui/HUDHelpers.h"

#include "platform/core/Json.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/Window.h"
#include "platform/widgets/ProgressHUD.h"
#include "ui/NSStringHUIAddition.h"
#include "ui/UIAlertViewHUIAddtion.h"

#include <QFontMetricsF>

#include <vector>

namespace {
// How long a toast stays up before its hide starts, in seconds.
constexpr double kToastSeconds = 1.5;

// Walks depth-first through the whole tree under the view, not only its direct children; the view
// itself is not checked.
void collectToasts(const std::shared_ptr<plat::View> &view, std::vector<std::shared_ptr<plat::ProgressHUD>> &out)
{
    for (const auto &sub : view->subviews()) {
        if (auto hud = std::dynamic_pointer_cast<plat::ProgressHUD>(sub); hud && hud->isToast())
            out.push_back(hud);
        collectToasts(sub, out);
    }
}

// Takes every toast of the view's window (or of the view's tree outside a window) off the
// screen at once. One still up stays alive through its delayed hide, so its completion runs
// at its usual time; one already fading out ends now, running its completion.
void takeDownToastsNear(const std::shared_ptr<plat::View> &view)
{
    std::shared_ptr<plat::View> root = view->window();
    // Outside a window, the walk climbs superviews to the topmost view, so toasts in the same
    // detached tree are still found.
    if (!root) {
        root = view;
        while (auto up = root->superview())
            root = up;
    }
    std::vector<std::shared_ptr<plat::ProgressHUD>> toasts;
    collectToasts(root, toasts);
    for (const auto &toast : toasts) {
        if (toast->isHiding())
            toast->hide(false);
        toast->removeFromSuperview();
    }
}
} // namespace

bool checkMobileNumber(const QString &number, bool showAlert)
{
    // Valid means exactly 11 characters, starting with '1', all ASCII digits; for example,
    // "12345678901" passes and "1234567890" fails on length.
    const bool valid = number.size() == 11 && number.startsWith('1')
                       && HUIAddition::isComposedByCharacters(number, QStringLiteral("0123456789"));
    // The alert is shown only for an invalid number, and only when the caller asks for it.
    if (!valid && showAlert)
        UIAlertViewHUIAddtion::showAlertWithTitle(QStringLiteral("手机号码错误"), QStringLiteral("请输入正确的11位手机号码"),
                                                 QStringLiteral("确认"));
    return valid;
}

std::shared_ptr<plat::ProgressHUD> makeProgressOverlay(const std::shared_ptr<plat::View> &view)
{
    auto hud = std::make_shared<plat::ProgressHUD>(view);
    hud->setColor(plat::Color::rgb(52, 173, 142));
    hud->setLabelColor(plat::Color::whiteColor());
    return hud;
}

std::shared_ptr<plat::ProgressHUD> showProgressOverlay(const std::shared_ptr<plat::View> &view, const QString &text,
                                                        int animationType)
{
    // A null view gives a null overlay; hideProgressOverlay accepts that and just runs its
    // completion.
    if (!view)
        return nullptr;
    auto hud = makeProgressOverlay(view);
    hud->setAnimationType(animationType);
    hud->setLabelText(text);
    // The overlay takes itself off the view once its hide ends.
    hud->setRemoveFromSuperViewOnHide(true);
    view->addSubview(hud);
    hud->show(true);
    return hud;
}

void hideProgressOverlay(const std::shared_ptr<plat::ProgressHUD> &hud, int animationType,
                         std::function<void()> completion)
{
    // With no overlay the completion still runs, at once, so a caller's follow-up does not depend
    // on an overlay having been shown.
    if (!hud) {
        if (completion)
            completion();
        return;
    }
    hud->setAnimationType(animationType);
    hud->setCompletionBlock(std::move(completion));
    hud->hide(true);
}

void hideProgressOverlayOfView(const std::shared_ptr<plat::View> &view, int animationType,
                               std::function<void()> completion)
{
    // When HUDForView finds no overlay, only the completion runs.
    hideProgressOverlay(plat::ProgressHUD::HUDForView(view), animationType, std::move(completion));
}

void showToast(const std::shared_ptr<plat::View> &view, const QString &text, std::function<void()> completion)
{
    // A null view or an empty text shows nothing, and the completion is then never called.
    if (!view || text.isEmpty())
        return;
    takeDownToastsNear(view);
    auto hud = makeProgressOverlay(view);
    hud->setMode(plat::ProgressHUDMode::Text);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->setLabelText(text);
    hud->setCompletionBlock(std::move(completion));
    // The hide is scheduled before the toast is added and shown; when that hide ends, after 1.5
    // seconds, the completion set above runs.
    hud->hide(true, kToastSeconds);
    view->addSubview(hud);
    hud->setAnimationType(plat::ProgressHUDAnimation::Fade);
    hud->show(true);
}

QSizeF textSizeWithFontSize(const QString &text, float fontSize)
{
    const QFontMetricsF metrics(plat::Font::systemFontOfSize(fontSize));
    // This measures one line: the width is the advance of the whole string without wrapping, and
    // the height is one line of the font.
    return QSizeF(metrics.horizontalAdvance(text), metrics.height());
}

QSizeF textBoundingSizeWithFontSize(const QString &text, float fontSize, const QSizeF &maxSize)
{
    // Measured as a wrapping label lays the text out (each line with its leading), so a label
    // of this size shows every line that was counted.
    QSizeF size = plat::Label::fittingSize(text, plat::Font::systemFontOfSize(fontSize), plat::LineBreakMode::WordWrap,
                                           0, maxSize.width());
    // The fitted width is capped at the largest width as well.
    size.setWidth(std::min(size.width(), maxSize.width()));
    // Never past the largest size.
    size.setHeight(std::min(size.height(), maxSize.height()));
    return size;
}

std::shared_ptr<plat::BarButtonItem> spacerBarButtonItem(float width)
{
    // An empty view of the given width and one point high, so as a bar item it only takes up
    // space.
    return plat::BarButtonItem::withCustomView(std::make_shared<plat::View>(QRectF(0, 0, width, 1)));
}

void showFavouriteReply(const std::shared_ptr<plat::View> &view, const plat::JsonValue &reply)
{
    // Only statuses "200", "500" and "507" show a toast; any other status, or a missing one, shows
    // nothing.
    const QString status = reply["status"].string();
    if (status == QLatin1String("200"))
        showToast(view, QStringLiteral("收藏成功"));
    else if (status == QLatin1String("500"))
        showToast(view, QStringLiteral("收藏失败"));
    else if (status == QLatin1String("507"))
        showToast(view, QStringLiteral("已经收藏"));
}
