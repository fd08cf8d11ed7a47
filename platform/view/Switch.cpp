/*
 * An on/off switch that paints its fixed 51x31 track in draw and moves a separate 27-point round
 * thumb subview between x=2 (off) and x=22 (on). The thumb is added to the view lazily, by
 * whichever of layoutSubviews or setOn runs first. placeThumb is the single place that turns on_
 * into a thumb position.
 */
#include "platform/view/Switch.h"

#include <QPainter>

namespace plat {

Switch::Switch() : Switch(QRectF(0, 0, 51, 31)) {}

// Only the origin of the given frame is used; the size is always 51x31.
Switch::Switch(const QRectF &frame) : Control(QRectF(frame.topLeft(), QSizeF(51, 31)))
{
    thumb_ = std::make_shared<View>(QRectF(2, 2, 27, 27));
    thumb_->setBackgroundColor(thumbTint_);
    thumb_->layer().setCornerRadius(13.5);
    thumb_->layer().setBorderWidth(0.5);
    thumb_->layer().setBorderColor(QColor(0, 0, 0, 40));
    // The thumb takes no touches, so taps on it reach the switch itself.
    thumb_->setUserInteractionEnabled(false);
}

void Switch::setThumbTintColor(const QColor &color)
{
    thumbTint_ = color;
    thumb_->setBackgroundColor(color);
}

void Switch::placeThumb()
{
    // 22 is 51 - 27 - 2, which leaves the same 2-point margin on the right as on the left.
    thumb_->setFrame(QRectF(on_ ? 22 : 2, 2, 27, 27));
}

void Switch::layoutSubviews()
{
    if (!thumb_->superview())
        addSubview(thumb_);
    placeThumb();
}

void Switch::setOn(bool on, bool animated)
{
    if (on_ == on)
        return;
    on_ = on;
    if (!thumb_->superview())
        addSubview(thumb_);
    // Only the thumb's move is animated, over 0.25 s; the track is just redrawn.
    if (animated)
        View::animate(0.25, [this] { placeThumb(); });
    else
        placeThumb();
    setNeedsDisplay();
}

void Switch::endTracking(const Touch &touch)
{
    // A tap counts only when isWithinSlop accepts the end point and the switch is enabled.
    if (!isWithinSlop(touch.locationInView(this)) || !isEnabled())
        return;
    setOn(!on_, true);
    sendActionsForControlEvents(ControlEventValueChanged);
}

void Switch::draw(QPainter &painter, const QRectF &)
{
    const QRectF track = QRectF(0, 0, 51, 31).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setRenderHint(QPainter::Antialiasing);
    if (on_) {
        painter.setPen(Qt::NoPen);
        // A disabled switch draws its on track in a lighter colour.
        painter.setBrush(isEnabled() ? onTint_ : onTint_.lighter(130));
    } else {
        painter.setPen(QPen(QColor(229, 229, 229), 1.5));
        painter.setBrush(Qt::white);
    }
    painter.drawRoundedRect(track, 15, 15);
}

} // namespace plat
