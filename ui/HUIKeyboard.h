#pragma once

#include "platform/widgets/KeyboardManager.h"
#include "platform/core/StringConstant.h"

#include <QRectF>
#include <QString>

#include <memory>

namespace plat {
class Window;
}

// The desktop has no on-screen keyboard. This stand-in takes the keyboard to be an area 216
// points tall at the bottom of the window, shown while a text field or text view is the first
// responder, and posts the phone's keyboard notifications on the default centre when it comes
// and goes. The userInfo's frame key holds the keyboard's frame (QRectF) in window coordinates.
namespace HUIKeyboard {

inline constexpr plat::StringConstant DidShowNotification = u"UIKeyboardDidShowNotification";
inline constexpr plat::StringConstant DidHideNotification = u"UIKeyboardDidHideNotification";
inline constexpr plat::StringConstant FrameEndUserInfoKey = u"UIKeyboardFrameEndUserInfoKey";
// The same keyboard area the platform's keyboard manager keeps fields above.
constexpr double kHeight = plat::KeyboardManager::kKeyboardHeight;

// The keyboard's frame when shown over `window`, in window coordinates.
QRectF frameInWindow(const plat::Window &window);
// Starts following the first responder (once per run; later calls do nothing).
void install();
bool isShown();

} // namespace HUIKeyboard
