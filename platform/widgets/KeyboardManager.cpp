/*
 * Keeps the edited text input clear of a fixed-height keyboard area at the bottom of its window.
 * setEnable subscribes the single shared manager to first-responder changes; each change either
 * calls adjust for the newly edited field or, one event-loop turn later, calls restore when no
 * field is edited. adjust takes one of two paths: it enlarges the bottom inset of the nearest
 * scroll-enabled ancestor scroll view and scrolls it, or it lifts the window's top-level view
 * holding the field. Before changing anything it saves the inset and offset, or the frame, so
 * restore can put them back. It also installs a window tap recogniser that ends editing.
 */
#include "platform/widgets/KeyboardManager.h"

#include "platform/core/Dispatch.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ScrollView.h"
#include "platform/view/TextField.h"
#include "platform/view/TextView.h"
#include "platform/view/View.h"
#include "platform/view/Window.h"

#include <algorithm>

namespace plat {

namespace {
constexpr double kMoveDuration = 0.25;

bool isTextInput(const std::shared_ptr<View> &view)
{
    return std::dynamic_pointer_cast<TextField>(view) || std::dynamic_pointer_cast<TextView>(view);
}

// The edited text input, when there is one in a window.
std::shared_ptr<View> editedField()
{
    // A responder counts only when it is a text input and still attached to a window, so a field
    // removed from its window yields null.
    auto responder = View::currentFirstResponder();
    return responder && isTextInput(responder) && responder->window() ? responder : nullptr;
}

// Whether the view is a text input or inside one.
bool withinTextInput(std::shared_ptr<View> view)
{
    // Starts at the view itself and walks up, so a touch on a subview of a text input also counts;
    // a null view gives false.
    for (; view; view = view->superview())
        if (isTextInput(view))
            return true;
    return false;
}
} // namespace

KeyboardManager &KeyboardManager::sharedManager()
{
    static KeyboardManager manager;
    return manager;
}

void KeyboardManager::setEnable(bool enable)
{
    // Returning on an unchanged value keeps the observer from being registered twice or its token
    // from being removed twice.
    if (enable == enabled_)
        return;
    enabled_ = enable;
    auto &center = NotificationCenter::defaultCenter();
    if (enable) {
        token_ = center.addObserverForName(QString::fromLatin1(View::FirstResponderChangedNotification), {},
                                           [this](const Notification &) { firstResponderChanged(); });
        // Enabling while a field is already being edited adjusts at once instead of waiting for
        // the next responder change.
        if (auto field = editedField())
            adjust(field);
    } else {
        center.removeObserver(token_);
        token_ = {};
        restore();
    }
}

QRectF KeyboardManager::keyboardFrame() const
{
    auto window = window_.lock();
    // The rect is empty whenever no field is tracked or the window has gone.
    if (!window || field_.expired())
        return {};
    const QRectF b = window->bounds();
    // For a 320 by 568 window this gives (0, 352, 320, 216).
    return QRectF(0, b.height() - kKeyboardHeight, b.width(), kKeyboardHeight);
}

void KeyboardManager::firstResponderChanged()
{
    if (auto field = editedField()) {
        adjust(field);
        return;
    }
    // Going from one field to the next resigns the first before the second begins: restore
    // only when no field has taken over by the next turn of the event loop.
    dispatchMain([] {
        // Goes through sharedManager rather than a captured pointer, and checks again because
        // another field may have become first responder meanwhile.
        auto &manager = sharedManager();
        if (!editedField())
            manager.restore();
    });
}

void KeyboardManager::adjust(const std::shared_ptr<View> &field)
{
    auto window = field->window();
    if (!window)
        return;
    // Moving to a field in another window first undoes what was changed in the old one; restore
    // clears field_ and window_, which are set again just below.
    if (window_.lock() != window)
        restore();
    field_ = field;
    window_ = window;
    const double keyboardTop = window->bounds().height() - kKeyboardHeight;
    const QRectF fieldRect = field->convertRectToView(field->bounds(), nullptr);

    std::shared_ptr<ScrollView> scrollView;
    // Scroll views with scrolling disabled are skipped and the search goes on upward.
    for (auto v = field->superview(); v && !scrollView; v = v->superview())
        if (auto sv = std::dynamic_pointer_cast<ScrollView>(v); sv && sv->isScrollEnabled())
            scrollView = sv;

    if (scrollView) {
        // A screen lifted for an earlier field goes back to its saved frame before the scroll-view
        // path is used.
        if (auto moved = movedView_.lock()) {
            View::animate(kMoveDuration, [&] { moved->setFrame(savedFrame_); });
            movedView_.reset();
        }
        // The inset and offset are saved only when the scroll view changes, so moving between
        // fields in one scroll view keeps the original values and not the already adjusted ones.
        if (scrollView_.lock() != scrollView) {
            if (auto old = scrollView_.lock()) {
                old->setContentInset(savedInset_);
                old->setContentOffset(savedOffset_, true);
            }
            scrollView_ = scrollView;
            savedInset_ = scrollView->contentInset();
            savedOffset_ = scrollView->contentOffset();
        }
        // The keyboard covers the scroll view's bottom: let the content scroll out from under it.
        const QRectF svRect = scrollView->convertRectToView(scrollView->bounds(), nullptr);
        EdgeInsets inset = scrollView->contentInset();
        // The added inset is how far the scroll view reaches below keyboardTop: with keyboardTop
        // 352, the scroll view's bottom at 568 and a saved bottom inset of 0, the bottom inset
        // becomes 216; a scroll view ending above the keyboard gets nothing added.
        inset.bottom = savedInset_.bottom + std::max(0.0, svRect.bottom() - keyboardTop);
        scrollView->setContentInset(inset);
        // With the field's bottom at 400, distance_ 10 and keyboardTop 352, the overlap is 58 and
        // the offset grows by 58, capped at the maximum content offset.
        const double overlap = fieldRect.bottom() + distance_ - keyboardTop;
        if (overlap > 0) {
            QPointF offset = scrollView->contentOffset();
            offset.setY(std::min(offset.y() + overlap, scrollView->maximumContentOffset().y()));
            scrollView->setContentOffset(offset, true);
        }
    } else {
        // The screen: the top-level view in the window that holds the field.
        std::shared_ptr<View> screen = field;
        // Climbs to the ancestor whose superview is the window.
        while (screen->superview() && screen->superview() != window)
            screen = screen->superview();
        // A field that is itself a top-level view of the window, or one whose chain does not end
        // at this window, leaves everything as it is.
        if (screen == field || screen->superview() != window)
            return;
        if (auto old = scrollView_.lock()) {
            old->setContentInset(savedInset_);
            old->setContentOffset(savedOffset_, true);
            scrollView_.reset();
        }
        // The frame is saved only when a different screen is lifted, so that restore returns the
        // original frame.
        if (movedView_.lock() != screen) {
            if (auto moved = movedView_.lock())
                View::animate(kMoveDuration, [&] { moved->setFrame(savedFrame_); });
            movedView_ = screen;
            savedFrame_ = screen->frame();
        }
        // Measured from where the screen was before it moved.
        const double shiftSoFar = savedFrame_.top() - screen->frame().top();
        // fieldRect reflects the current, already lifted position, so shiftSoFar is added back.
        // With a saved top of 0 and a current top of -58, shiftSoFar is 58; a field bottom of 342
        // then counts as 400, and the lift is 400 + 10 - 352 = 58. The frame is unchanged, so
        // nothing animates, and a lift of 0 returns the screen to its saved frame.
        const double lift = std::max(0.0, fieldRect.bottom() + shiftSoFar + distance_ - keyboardTop);
        const QRectF target = savedFrame_.translated(0, -lift);
        if (target != screen->frame())
            View::animate(kMoveDuration, [&] { screen->setFrame(target); });
    }

    // The recogniser is added once per editing session and removed by restore. It does not cancel
    // touches, so tapped controls still receive them, and touches on text inputs are excluded so
    // that tapping another field does not end editing.
    if (resignOnTouchOutside_ && !tap_) {
        tap_ = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer &g) {
            tapped(static_cast<TapGestureRecognizer &>(g));
        });
        tap_->setCancelsTouchesInView(false);
        tap_->shouldReceiveTouch = [](GestureRecognizer &, const Touch &touch) {
            return !withinTextInput(touch.view);
        };
        window->addGestureRecognizer(tap_);
    }
}

void KeyboardManager::tapped(TapGestureRecognizer &tap)
{
    // Only a recognised tap ends editing.
    if (tap.state() != GestureRecognizer::Recognized)
        return;
    if (auto window = window_.lock())
        window->endEditing(true);
}

void KeyboardManager::restore()
{
    if (auto sv = scrollView_.lock()) {
        sv->setContentInset(savedInset_);
        const QPointF lo = sv->minimumContentOffset(), hi = sv->maximumContentOffset();
        // The saved offset is clamped into the current range because the content may have changed
        // size since it was saved.
        const QPointF target(std::clamp(savedOffset_.x(), lo.x(), hi.x()),
                             std::clamp(savedOffset_.y(), lo.y(), hi.y()));
        sv->setContentOffset(target, true);
    }
    scrollView_.reset();
    if (auto moved = movedView_.lock())
        View::animate(kMoveDuration, [&] { moved->setFrame(savedFrame_); });
    movedView_.reset();
    if (tap_) {
        // The recogniser is removed from whichever view now holds it.
        if (auto view = tap_->view())
            view->removeGestureRecognizer(tap_);
        tap_.reset();
    }
    // Clearing field_ makes isKeyboardShowing false and keyboardFrame empty.
    field_.reset();
    window_.reset();
}

} // namespace plat
