#pragma once

#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

namespace plat {
class BarButtonItem;
class ProgressHUD;
class JsonValue;
class View;
} // namespace plat

// Helpers every screen uses: the phone-number check, the themed progress overlay and toast,
// text measuring and a spacer for bar item lists. Main thread only.

// True for eleven ASCII digits beginning with "1". An invalid number shows the alert
// "手机号码错误" / "请输入正确的11位手机号码" / "确认" when `showAlert` is true.
bool checkMobileNumber(const QString &number, bool showAlert);

// An overlay sized to `view` in the theme colour with white text; not added, not shown.
std::shared_ptr<plat::ProgressHUD> makeProgressOverlay(const std::shared_ptr<plat::View> &view);
// Adds a spinner overlay on top of `view` (no label for an empty text) and shows it with the
// animation type (0 fade, 1 zoom, 2 zoom-in). Null, doing nothing, without a view.
std::shared_ptr<plat::ProgressHUD> showProgressOverlay(const std::shared_ptr<plat::View> &view, const QString &text,
                                                        int animationType);
// Hides the overlay with the animation type; `completion` runs once the hide has ended. With no
// overlay the completion runs at once, before returning.
void hideProgressOverlay(const std::shared_ptr<plat::ProgressHUD> &hud, int animationType,
                         std::function<void()> completion);
// Hides the screen's progress overlay on `view` (the topmost spinner overlay, never a toast
// shown above it), as hideProgressOverlay.
void hideProgressOverlayOfView(const std::shared_ptr<plat::View> &view, int animationType,
                               std::function<void()> completion);
// A text-only overlay that hides itself 1.5 s after the call; `completion` runs when it has gone.
// Nothing at all (no completion either) without a view or with an empty text.
void showToast(const std::shared_ptr<plat::View> &view, const QString &text, std::function<void()> completion = {});

// What a favourite's reply (act=addCollect) says on `view`: "收藏成功" for "200", "收藏失败" for "500",
// "已经收藏" for "507", nothing for another status.
void showFavouriteReply(const std::shared_ptr<plat::View> &view, const plat::JsonValue &reply);

// Single-line size of the text in the system font of that size.
QSizeF textSizeWithFontSize(const QString &text, float fontSize);
// Size of the text wrapped at maxSize's width in the system font of that size, as a wrapping
// label lays it out (whole points), at most maxSize.
QSizeF textBoundingSizeWithFontSize(const QString &text, float fontSize, const QSizeF &maxSize);
// A bar item whose custom view is an empty view of (0, 0, width, 1).
std::shared_ptr<plat::BarButtonItem> spacerBarButtonItem(float width);
