/*
 * Draws what a map shows for an annotation and passes taps on it to the map. A base view takes the
 * size of its image and draws it. A pin draws its own head and needle unless an image is set. The
 * user-location view draws a fixed dot. Changes that move a view on the map (its centre offset)
 * ask the map it belongs to for a new layout. Changes that only alter the look ask just for a
 * redraw.
 */
#include "platform/device/AnnotationView.h"

#include "platform/device/MapView.h"

#include <QPainter>
#include <QPainterPath>

namespace plat {

AnnotationView::AnnotationView(AnnotationPtr annotation, QString reuseIdentifier)
    : View(QRectF(0, 0, 20, 20)), annotation_(std::move(annotation)), reuseIdentifier_(std::move(reuseIdentifier))
{
    // A transparent background, so only what draw() paints shows.
    setBackgroundColor(QColor(0, 0, 0, 0));
}

void AnnotationView::setImage(const ImagePtr &image)
{
    image_ = image;
    // A null image keeps the current bounds. An image replaces them, and the centre is restored
    // afterwards so the view stays over its coordinate.
    if (image_) {
        const QPointF c = center();
        setBounds(QRectF(QPointF(0, 0), image_->size()));
        setCenter(c);
    }
    setNeedsDisplay();
}

void AnnotationView::setCenterOffset(const QPointF &offset)
{
    centerOffset_ = offset;
    // Only a view on a map relays out; one in the reuse queue has no map and nothing is asked.
    if (auto map = mapView())
        map->setNeedsLayout();
}

// The animated flag is not used here.
void AnnotationView::setSelected(bool selected, bool)
{
    selected_ = selected;
    setNeedsDisplay();
}

void AnnotationView::draw(QPainter &painter, const QRectF &)
{
    if (image_)
        image_->draw(painter, bounds());
}

void AnnotationView::touchesBegan(const std::vector<Touch> &) { pressed_ = true; }

void AnnotationView::touchesEnded(const std::vector<Touch> &touches)
{
    // A tap counts only when the press began on this view and ends inside it. A cancelled press,
    // or one ending outside, is dropped.
    if (!pressed_)
        return;
    pressed_ = false;
    if (touches.empty() || !pointInside(touches.front().locationInView(this)))
        return;
    // A disabled view, or one no longer on a map, ignores the tap.
    if (auto map = mapView(); map && enabled_)
        map->annotationViewTapped(*this);
}

void AnnotationView::touchesCancelled(const std::vector<Touch> &) { pressed_ = false; }

PinAnnotationView::PinAnnotationView(AnnotationPtr annotation, QString reuseIdentifier)
    : AnnotationView(std::move(annotation), std::move(reuseIdentifier))
{
    // With the pin 40 high, the −20 offset below moves its centre up by half its height.
    setBounds(QRectF(0, 0, 24, 40));
    // The needle's point (bottom middle) is on the coordinate.
    setCenterOffset(QPointF(0, -20));
    setCalloutOffset(QPointF(0, 2));
}

QColor PinAnnotationView::colorOf(PinAnnotationColor color)
{
    switch (color) {
    case PinAnnotationColor::Red:
        return QColor(226, 48, 40);
    case PinAnnotationColor::Green:
        return QColor(76, 190, 60);
    case PinAnnotationColor::Purple:
        return QColor(150, 70, 200);
    }
    // Reached only for a value outside the three enumerators.
    return Qt::red;
}

void PinAnnotationView::setPinColor(PinAnnotationColor color)
{
    color_ = color;
    setNeedsDisplay();
}

void PinAnnotationView::draw(QPainter &painter, const QRectF &)
{
    // A set image takes the place of the drawn pin.
    if (image()) {
        AnnotationView::draw(painter, bounds());
        return;
    }
    const QRectF b = bounds();
    // r is the head's radius. The head's centre is at top + 8 and the needle starts at top + 14,
    // so the head, drawn after it, covers the needle's upper end.
    const double x = b.center().x(), r = 7;
    painter.setRenderHint(QPainter::Antialiasing);
    // A short shadow at the point, the needle, then the head with a highlight.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 60));
    painter.drawEllipse(QPointF(x, b.bottom() - 1.5), 4, 1.5);
    painter.setPen(QPen(QColor(120, 120, 120), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(x, b.top() + 2 * r), QPointF(x, b.bottom() - 1.5));
    const QColor c = colorOf(color_);
    painter.setPen(QPen(c.darker(140), 1));
    // A selected pin shows a lighter head.
    painter.setBrush(isSelected() ? c.lighter(115) : c);
    painter.drawEllipse(QPointF(x, b.top() + r + 1), r, r);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 150));
    painter.drawEllipse(QPointF(x - 2.5, b.top() + r - 1.5), 2.2, 2.2);
}

UserLocationView::UserLocationView(AnnotationPtr annotation)
    : AnnotationView(std::move(annotation), QStringLiteral("userLocation"))
{
    // 22 square fits the 10-radius ring and its shadow, drawn 1 lower.
    setBounds(QRectF(0, 0, 22, 22));
    setCanShowCallout(true);
}

void UserLocationView::draw(QPainter &painter, const QRectF &)
{
    const QPointF c = bounds().center();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 50));
    painter.drawEllipse(c + QPointF(0, 1), 10, 10);
    painter.setBrush(Qt::white);
    painter.drawEllipse(c, 10, 10);
    painter.setBrush(QColor(0, 122, 255));
    painter.drawEllipse(c, 7, 7);
}

} // namespace plat
