#pragma once

#include "platform/core/TapHold.h"
#include "platform/view/View.h"

#include <functional>
#include <vector>

namespace plat {

// Control events, as the phone numbers them.
enum ControlEvents : unsigned {
    ControlEventTouchDown = 1 << 0,
    ControlEventTouchDownRepeat = 1 << 1,
    ControlEventTouchDragInside = 1 << 2,
    ControlEventTouchDragOutside = 1 << 3,
    ControlEventTouchDragEnter = 1 << 4,
    ControlEventTouchDragExit = 1 << 5,
    ControlEventTouchUpInside = 1 << 6,
    ControlEventTouchUpOutside = 1 << 7,
    ControlEventTouchCancel = 1 << 8,
    ControlEventValueChanged = 1 << 12,
    ControlEventEditingDidBegin = 1 << 16,
    ControlEventEditingChanged = 1 << 17,
    ControlEventEditingDidEnd = 1 << 18,
    ControlEventEditingDidEndOnExit = 1 << 19,
    ControlEventAllTouchEvents = 0x00000FFF,
    ControlEventAllEditingEvents = 0x000F0000,
    ControlEventAllEvents = 0xFFFFFFFF,
};

// Control states; a state for a title or image is one of these or a combination.
enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1 << 0,
    ControlStateDisabled = 1 << 1,
    ControlStateSelected = 1 << 2,
};

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// The base of buttons, switches and other controls: enabled, selected and highlighted states
// and target-action by control event. Touch tracking: a touch down highlights the control and
// sends TouchDown; moving keeps it highlighted while within 70 points of the bounds (the phone's
// slop) and sends drag events; release sends TouchUpInside (within the slop) or TouchUpOutside.
// A disabled control passes its touches on to the next responder. A single-tap recogniser of an
// ancestor does not take a control's tap.
class Control : public View {
public:
    using Action = std::function<void(Control &)>;

    Control();
    explicit Control(const QRectF &frame);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    unsigned state() const;
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }
    ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a) { hAlign_ = a; setNeedsLayout(); }
    ContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
    void setContentVerticalAlignment(ContentVerticalAlignment a) { vAlign_ = a; setNeedsLayout(); }

    // Adds an action for the events (a mask); returns a token for removeTarget.
    int addTarget(Action action, unsigned events);
    void removeTarget(int token);
    void removeAllTargets() { targets_.clear(); }
    // Calls the actions registered for any of `events`, in the order they were added.
    void sendActionsForControlEvents(unsigned events);
    unsigned allControlEvents() const;

    // Tracking hooks, in this control's coordinates via the touch.
    virtual bool beginTracking(const Touch &touch);
    virtual bool continueTracking(const Touch &touch);
    virtual void endTracking(const Touch &touch);
    virtual void cancelTracking();

    void touchesBegan(const std::vector<Touch> &touches) override;
    void touchesMoved(const std::vector<Touch> &touches) override;
    void touchesEnded(const std::vector<Touch> &touches) override;
    void touchesCancelled(const std::vector<Touch> &touches) override;
    bool gestureRecognizerShouldBegin(const GestureRecognizer &recognizer) const override;

    // Whether a tap's action still runs (platform/core/TapHold.h): taps are not taken meanwhile.
    bool isTapHeld() const { return tapTarget_.isHeld(); }

protected:
    // Whether a point (in bounds coordinates) counts as inside for touch-up-inside.
    bool isWithinSlop(const QPointF &point) const;
    virtual void stateChanged() { setNeedsDisplay(); setNeedsLayout(); }

private:
    struct Target {
        int token;
        unsigned events;
        Action action;
    };
    std::vector<Target> targets_;
    int nextToken_ = 1;
    TapTarget tapTarget_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    bool forwarding_ = false;
    ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::Center;
};

} // namespace plat
