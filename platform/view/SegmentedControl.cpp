/*
 * A row of titled segments with a selected index and a pressed index, both -1 when there is none.
 * Every mutator keeps selected_ on the same title, or sets it to -1, when segments are inserted or
 * removed, and each one asks for a redraw. A touch goes through beginTracking, which marks the
 * pressed segment, and then endTracking, which commits only if the touch ends on that same
 * segment. draw and segmentAt both split the width equally, so hit testing matches what is
 * painted.
 */
#include "platform/view/SegmentedControl.h"

#include "platform/view/Color.h"
#include "platform/view/Font.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace plat {

SegmentedControl::SegmentedControl() : tint_(Color::systemTint()), font_(Font::systemFontOfSize(13))
{
    // Default height is 29 and width is 0; the width comes from the caller or from sizeToFit.
    setFrame(QRectF(0, 0, 0, 29));
}

SegmentedControl::SegmentedControl(const QStringList &items) : SegmentedControl()
{
    setItems(items);
    sizeToFit();
}

void SegmentedControl::setItems(const QStringList &items)
{
    items_ = items;
    // The selection is kept while it is still in range; otherwise it is cleared.
    if (selected_ >= int(items_.size()))
        selected_ = -1;
    setNeedsDisplay();
}

// QStringList::value gives an empty string for an index out of range.
QString SegmentedControl::titleForSegment(int index) const { return items_.value(index); }

void SegmentedControl::setTitle(const QString &title, int index)
{
    if (index >= 0 && index < items_.size()) {
        items_[index] = title;
        setNeedsDisplay();
    }
}

void SegmentedControl::insertSegment(const QString &title, int index)
{
    // Out-of-range indexes are clamped: -5 becomes 0, and 99 with 3 items becomes 3, which
    // appends.
    index = std::clamp(index, 0, int(items_.size()));
    items_.insert(index, title);
    // Shifts the selection so it stays on its title. With A,B,C and B selected (1), inserting at 1
    // moves the selection to 2; inserting at 2 leaves it at 1.
    if (selected_ >= index)
        ++selected_;
    setNeedsDisplay();
}

void SegmentedControl::removeSegment(int index)
{
    if (index < 0 || index >= items_.size())
        return;
    items_.removeAt(index);
    // Removing the selected segment clears the selection; removing one before it shifts the
    // selection down by one.
    if (selected_ == index)
        selected_ = -1;
    else if (selected_ > index)
        --selected_;
    setNeedsDisplay();
}

void SegmentedControl::removeAllSegments()
{
    items_.clear();
    selected_ = -1;
    setNeedsDisplay();
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    selected_ = index >= 0 && index < items_.size() ? index : -1;
    setNeedsDisplay();
}

void SegmentedControl::setTitleColor(const QColor &color, unsigned state)
{
    // Any state with the selected bit sets the selected title colour; every other state sets the
    // normal one.
    if (state & ControlStateSelected)
        selectedTitle_ = color;
    else
        normalTitle_ = color;
    setNeedsDisplay();
}

int SegmentedControl::segmentAt(const QPointF &p) const
{
    const QRectF b = bounds();
    if (items_.isEmpty() || !b.contains(p))
        return -1;
    // Example: width 300 with 3 items gives 100 per segment, so x=250 is segment 2. The clamp
    // guards a point on the right edge, which would compute to 3.
    const int i = int((p.x() - b.left()) / (b.width() / items_.size()));
    return std::clamp(i, 0, int(items_.size()) - 1);
}

QSizeF SegmentedControl::sizeThatFits(const QSizeF &) const
{
    double widest = 0;
    for (const QString &t : items_)
        widest = std::max(widest, Font::sizeOfText(t, font_).width());
    // Every segment is as wide as the widest title plus 20. Example: widest 40 with 3 items gives
    // ceil(60*3) = 180.
    return QSizeF(std::ceil((widest + 20) * items_.size()), 29);
}

bool SegmentedControl::beginTracking(const Touch &touch)
{
    pressed_ = segmentAt(touch.locationInView(this));
    setNeedsDisplay();
    return true;
}

void SegmentedControl::endTracking(const Touch &touch)
{
    // pressed_ is reset before the checks, so the highlight clears on every early return too.
    const int pressed = pressed_;
    pressed_ = -1;
    setNeedsDisplay();
    if (!isEnabled() || pressed < 0 || segmentAt(touch.locationInView(this)) != pressed)
        return;
    // Tapping the already selected segment of a non-momentary control sends nothing. A momentary
    // control always sends, and afterwards has no selection.
    if (pressed == selected_ && !momentary_)
        return;
    selected_ = momentary_ ? -1 : pressed;
    sendActionsForControlEvents(ControlEventValueChanged);
}

void SegmentedControl::draw(QPainter &painter, const QRectF &)
{
    // A half-point inset puts the 1-point strokes on pixel centres.
    const QRectF b = bounds().adjusted(0.5, 0.5, -0.5, -0.5);
    if (items_.isEmpty() || b.width() <= 0)
        return;
    // When disabled, the tint keeps its hue at alpha 110.
    const QColor tint = isEnabled() ? tint_ : QColor(tint_.red(), tint_.green(), tint_.blue(), 110);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(b, 4, 4);
    const double w = b.width() / items_.size();
    painter.save();
    // Clipping to the rounded outline lets the fills of the end segments follow its corners.
    painter.setClipPath(outline);
    for (int i = 0; i < items_.size(); ++i) {
        const QRectF seg(b.left() + i * w, b.top(), w, b.height());
        if (i == selected_)
            painter.fillRect(seg, tint);
        else if (i == pressed_)
            painter.fillRect(seg, QColor(tint.red(), tint.green(), tint.blue(), 40));
        if (i > 0) {
            painter.setPen(QPen(tint, 1));
            painter.drawLine(QPointF(seg.left(), seg.top()), QPointF(seg.left(), seg.bottom()));
        }
        painter.setFont(font_);
        // The selected title uses selectedTitle_. The others use normalTitle_ if it has been set,
        // otherwise the tint.
        painter.setPen(i == selected_ ? selectedTitle_ : (normalTitle_.isValid() ? normalTitle_ : tint));
        painter.drawText(seg, Qt::AlignCenter, items_[i]);
    }
    // Removes the clip before the outline is stroked, so the stroke is not cut in half.
    painter.restore();
    painter.setPen(QPen(tint, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}

} // namespace plat
