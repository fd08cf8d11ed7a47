#include "platform/device/BottomSheet.h"

#include "platform/view/Window.h"

namespace plat {

// The panel takes the touches on its background, so that they do not count as taps on the dimming.
BottomSheet::BottomSheet(double panelHeight) : TouchSink(), panel_(std::make_shared<TouchSink>()), height_(panelHeight)
{
    setBackgroundColor(QColor(0, 0, 0, 0));
    panel_->setBackgroundColor(QColor(246, 246, 246));
}

bool BottomSheet::present()
{
    auto window = Window::keyWindow();
    if (!window)
        return false;
    const QRectF b = window->bounds();
    addSubview(panel_);
    setFrame(b);
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    panel_->setFrame(QRectF(0, b.height(), b.width(), height_));
    panel_->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    window->addSubview(shared_from_this());
    // The sheet answers once it stands and has settled: a tap meant for the screen as the sheet
    // rises (the rest of a double or triple tap on the button that raised it, under the panel or
    // the dimming) neither answers nor cancels it, even where a button of the panel now lies.
    // The dimming fades in over the rise and the settle, and its end makes the sheet answer.
    panel_->setUserInteractionEnabled(false);
    std::weak_ptr<View> weak = shared_from_this();
    // Both move while letting the sheet take touches, so that none falls through to the screen.
    View::animate(kDuration, 0, AnimationCurveEaseOut | AnimationAllowUserInteraction,
                  [this, b] { panel_->setFrame(QRectF(0, b.height() - height_, b.width(), height_)); });
    View::animate(
        kDuration + kSettle, 0, AnimationCurveEaseOut | AnimationAllowUserInteraction,
        [this] { setBackgroundColor(QColor(0, 0, 0, 102)); },
        [weak](bool) {
            auto self = std::static_pointer_cast<BottomSheet>(weak.lock());
            if (self && !self->dismissing_)
                self->panel_->setUserInteractionEnabled(true);
        });
    return true;
}

void BottomSheet::dismiss(std::function<void()> completion)
{
    if (dismissing_)
        return;
    dismissing_ = true;
    // An answered sheet takes no further answers, and still takes the touches over it until it
    // has gone, so that a second tap never reaches the screen beneath.
    panel_->setUserInteractionEnabled(false);
    auto self = shared_from_this();
    const QRectF b = bounds();
    View::animate(
        kDuration, 0, AnimationCurveEaseIn | AnimationAllowUserInteraction,
        [this, b] {
            setBackgroundColor(QColor(0, 0, 0, 0));
            panel_->setFrame(QRectF(0, b.height(), b.width(), height_));
        },
        [self, completion = std::move(completion)](bool) {
            self->removeFromSuperview();
            if (completion)
                completion();
        });
}

void BottomSheet::touchesEnded(const std::vector<Touch> &)
{
    // The panel answers only while the sheet stands: risen, settled and not yet answered.
    if (panel_->isUserInteractionEnabled() && onDimmingTapped)
        onDimmingTapped();
}

} // namespace plat
