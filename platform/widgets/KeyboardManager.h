#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/view/Geometry.h"

#include <QPointF>
#include <QRectF>

#include <memory>

namespace plat {

class ScrollView;
class TapGestureRecognizer;
class View;
class Window;

// Keeps the edited text field or text view above the keyboard. The desktop has no on-screen
// keyboard, so while a TextField or TextView is the first responder the manager takes the
// bottom kKeyboardHeight points of its window as the keyboard's area:
// - a field inside a scroll view (a table, a form) makes that scroll view's bottom inset cover
//   the area and scrolls it so that the field ends keyboardDistanceFromTextField above it;
// - a field elsewhere moves its screen (the window's top-level view that holds it) up instead.
// When editing ends the scroll view's inset and offset, or the screen's frame, come back.
// Moving from one field to another keeps the first saved state. With shouldResignOnTouchOutside
// a tap anywhere off text fields and text views ends editing.
//
// Installed once at start: KeyboardManager::sharedManager().setEnable(true) (or install()).
class KeyboardManager {
public:
    static constexpr double kKeyboardHeight = 216;

    static KeyboardManager &sharedManager();

    bool isEnabled() const { return enabled_; }
    void setEnable(bool enable);
    void install() { setEnable(true); }

    double keyboardDistanceFromTextField() const { return distance_; }
    void setKeyboardDistanceFromTextField(double distance) { distance_ = distance; }
    bool shouldResignOnTouchOutside() const { return resignOnTouchOutside_; }
    void setShouldResignOnTouchOutside(bool on) { resignOnTouchOutside_ = on; }

    // The keyboard's area in window coordinates while a field is edited, else empty.
    QRectF keyboardFrame() const;
    bool isKeyboardShowing() const { return !field_.expired(); }

private:
    KeyboardManager() = default;
    void firstResponderChanged();
    void adjust(const std::shared_ptr<View> &field);
    void restore();
    void tapped(TapGestureRecognizer &tap);

    bool enabled_ = false;
    bool resignOnTouchOutside_ = false;
    double distance_ = 10;
    ObserverToken token_;
    std::weak_ptr<View> field_;
    std::weak_ptr<Window> window_;
    // What was changed and how it was.
    std::weak_ptr<ScrollView> scrollView_;
    EdgeInsets savedInset_;
    QPointF savedOffset_;
    std::weak_ptr<View> movedView_;
    QRectF savedFrame_;
    std::shared_ptr<TapGestureRecognizer> tap_;
};

} // namespace plat
