/*
 * Implements the control base: three state flags folded into a ControlState mask, a token-keyed
 * list of target actions fired by event mask, and touch tracking that turns a touch sequence into
 * control events. Each touches* override calls the virtual tracking hook, updates the highlight
 * and then sends events through sendActionsForControlEvents. Whether a sequence is tracked or
 * handed to View is decided once, in touchesBegan, and kept in forwarding_ until the next
 * touch-down.
 */
#include "platform/view/Control.h"

#include "platform/view/GestureRecognizer.h"

namespace plat {

namespace {
// Added on every side of the bounds, so a 44-point-wide control counts a touch as inside anywhere
// from -70 to 114 across.
constexpr double kSlop = 70;
}

Control::Control() = default;

Control::Control(const QRectF &frame) : View(frame) {}

void Control::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    stateChanged();
}

void Control::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    stateChanged();
}

void Control::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    stateChanged();
}

unsigned Control::state() const
{
    unsigned s = ControlStateNormal;
    if (highlighted_)
        s |= ControlStateHighlighted;
    if (!enabled_)
        s |= ControlStateDisabled;
    if (selected_)
        s |= ControlStateSelected;
    return s;
}

int Control::addTarget(Action action, unsigned events)
{
    // Tokens count up from 1 and are never reused, so removing one cannot remove a target added
    // later; the same action may be added twice under two tokens.
    const int token = nextToken_++;
    targets_.push_back(Target{token, events, std::move(action)});
    return token;
}

void Control::removeTarget(int token)
{
    std::erase_if(targets_, [token](const Target &t) { return t.token == token; });
}

unsigned Control::allControlEvents() const
{
    unsigned all = 0;
    for (const auto &t : targets_)
        all |= t.events;
    return all;
}

void Control::sendActionsForControlEvents(unsigned events)
{
    if (tapTarget_.isHeld())
        return; // what its last tap started still runs
    auto self = shared_from_this(); // an action may drop the control's last other owner
    TapScope tap(tapTarget_);
    // Runs a copy so an action that adds or removes targets cannot disturb the loop; a target
    // removed during this dispatch still runs in it.
    auto targets = targets_;
    for (auto &t : targets)
        if ((t.events & events) && t.action)
            t.action(*this);
}

bool Control::isWithinSlop(const QPointF &p) const
{
    return bounds().adjusted(-kSlop, -kSlop, kSlop, kSlop).contains(p);
}

bool Control::beginTracking(const Touch &) { return true; }
bool Control::continueTracking(const Touch &) { return true; }
void Control::endTracking(const Touch &) {}
void Control::cancelTracking() {}

void Control::touchesBegan(const std::vector<Touch> &touches)
{
    // Enabling or disabling mid-sequence does not switch between forwarding and tracking until the
    // next touch-down.
    forwarding_ = !enabled_;
    if (forwarding_)
        return View::touchesBegan(touches);
    auto self = shared_from_this();
    const Touch &t = touches.front();
    tracking_ = beginTracking(t);
    touchInside_ = true;
    setHighlighted(true);
    // A repeat tap sends TouchDown and TouchDownRepeat in one dispatch, so a target registered for
    // both runs once.
    sendActionsForControlEvents(t.tapCount > 1 ? (ControlEventTouchDown | ControlEventTouchDownRepeat)
                                               : ControlEventTouchDown);
}

void Control::touchesMoved(const std::vector<Touch> &touches)
{
    if (forwarding_)
        return View::touchesMoved(touches);
    auto self = shared_from_this();
    const Touch &t = touches.front();
    const bool inside = isWithinSlop(t.locationInView(this));
    const bool was = touchInside_;
    touchInside_ = inside;
    if (tracking_)
        tracking_ = continueTracking(t);
    setHighlighted(inside);
    unsigned events = inside ? ControlEventTouchDragInside : ControlEventTouchDragOutside;
    // Enter or Exit is added only on the move that crosses the slop; going from 60 to 80 points
    // past the bounds sends DragOutside with DragExit, and a further move out sends only
    // DragOutside.
    if (inside != was)
        events |= inside ? ControlEventTouchDragEnter : ControlEventTouchDragExit;
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const std::vector<Touch> &touches)
{
    if (forwarding_)
        return View::touchesEnded(touches);
    auto self = shared_from_this();
    const Touch &t = touches.front();
    const bool inside = isWithinSlop(t.locationInView(this));
    if (tracking_)
        endTracking(t);
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(inside ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
}

void Control::touchesCancelled(const std::vector<Touch> &touches)
{
    if (forwarding_)
        return View::touchesCancelled(touches);
    auto self = shared_from_this();
    if (tracking_)
        cancelTracking();
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEventTouchCancel);
}

bool Control::gestureRecognizerShouldBegin(const GestureRecognizer &recognizer) const
{
    // A disabled control lets any recogniser begin, as its touches go on to View; an enabled one
    // refuses only a tap recogniser that needs exactly one tap.
    if (!enabled_)
        return true;
    if (auto tap = dynamic_cast<const TapGestureRecognizer *>(&recognizer))
        return tap->numberOfTapsRequired() != 1;
    return true;
}

} // namespace plat
