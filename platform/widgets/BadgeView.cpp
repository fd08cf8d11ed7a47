/*
 * Draws a pill-shaped count badge and keeps it placed on its superview. Every change of value,
 * font, alignment or adjustment runs updatePlace. updatePlace sizes the badge from its text and
 * centres it on the chosen corner or centre of the superview's bounds. draw fills the rounded
 * shape and strokes a white rim.
 */
#include "platform/widgets/BadgeView.h"

#include "platform/view/Font.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace plat {

namespace {
const double kHeight = 18;
const double kSidePadding = 5;
} // namespace

// Starts at 18 x 18 and stays hidden until a value that shows is set.
BadgeView::BadgeView() : View(QRectF(0, 0, kHeight, kHeight))
{
    setOpaque(false);
    setUserInteractionEnabled(false);
    font_ = Font::boldSystemFontOfSize(12);
    setHidden(true);
}

std::shared_ptr<BadgeView> BadgeView::attachedToView(const std::shared_ptr<View> &view, Alignment alignment,
                                                     const QPointF &adjustment)
{
    auto badge = std::make_shared<BadgeView>();
    badge->alignment_ = alignment;
    badge->adjustment_ = adjustment;
    if (view)
        view->addSubview(badge);
    return badge;
}

bool BadgeView::isShownValue(const QString &value)
{
    const QString v = value.trimmed();
    // Whitespace is trimmed first, so " 0 " and blank values hide the badge, while "00" shows.
    return !v.isEmpty() && v != QLatin1String("0");
}

void BadgeView::setBadgeValue(const QString &value)
{
    value_ = value;
    setHidden(!isShownValue(value));
    updatePlace();
    setNeedsDisplay();
}

void BadgeView::setAlignment(Alignment alignment)
{
    alignment_ = alignment;
    updatePlace();
}

void BadgeView::setPositionAdjustment(const QPointF &adjustment)
{
    adjustment_ = adjustment;
    updatePlace();
}

void BadgeView::setBadgeColor(const QColor &color)
{
    badgeColor_ = color;
    setNeedsDisplay();
}

void BadgeView::setTextColor(const QColor &color)
{
    textColor_ = color;
    setNeedsDisplay();
}

void BadgeView::setFont(const QFont &font)
{
    font_ = font;
    updatePlace();
    setNeedsDisplay();
}

QSizeF BadgeView::sizeThatFits(const QSizeF &) const
{
    const double text = std::ceil(Font::sizeOfText(value_, font_).width());
    // The badge is at least as wide as it is tall. A 7-point-wide digit gives 7 + 10 = 17, so it
    // stays an 18-point circle; text 20 points wide gives a 30 x 18 pill.
    return QSizeF(std::max(kHeight, text + 2 * kSidePadding), kHeight);
}

void BadgeView::updatePlace()
{
    const QSizeF size = sizeThatFits(QSizeF());
    auto parent = superview();
    // With no superview, the badge keeps its current centre and only resizes.
    QPointF anchor = center();
    if (parent) {
        const QRectF b = parent->bounds();
        switch (alignment_) {
        case Alignment::TopRight: anchor = b.topRight(); break;
        case Alignment::TopLeft: anchor = b.topLeft(); break;
        case Alignment::BottomRight: anchor = b.bottomRight(); break;
        case Alignment::BottomLeft: anchor = b.bottomLeft(); break;
        case Alignment::Center: anchor = b.center(); break;
        }
        anchor += adjustment_;
    }
    setBounds(QRectF(QPointF(0, 0), size));
    // Bounds are set before the centre, so the new size grows evenly around the anchor, and the
    // badge's centre sits on the superview's corner.
    setCenter(anchor);
}

void BadgeView::draw(QPainter &painter, const QRectF &)
{
    // Inset by half the 1.5-point rim so the stroke stays inside the bounds. A radius of half the
    // height makes the ends fully round.
    const QRectF b = bounds().adjusted(0.75, 0.75, -0.75, -0.75);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    path.addRoundedRect(b, b.height() / 2, b.height() / 2);
    painter.fillPath(path, badgeColor_);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawPath(path);
    painter.setPen(textColor_);
    painter.setFont(font_);
    painter.drawText(b, Qt::AlignCenter, value_);
    painter.restore();
}

} // namespace plat
