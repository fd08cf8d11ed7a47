/*
 * Paints a gradient over the bounds from colours, optional stop locations, two unit-space points
 * and a type. Each setter stores its value and asks for a redraw; draw builds the stops and fills
 * with a linear or radial gradient.
 */
#include "ui/HUIGradientView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

HUIGradientView::HUIGradientView(const QRectF &frame) : View(frame) {}

void HUIGradientView::setColors(const QList<QColor> &colors)
{
    colors_ = colors;
    setNeedsDisplay();
}

void HUIGradientView::setLocations(const QList<double> &locations)
{
    locations_ = locations;
    setNeedsDisplay();
}

void HUIGradientView::setStartPoint(const QPointF &point)
{
    startPoint_ = point;
    setNeedsDisplay();
}

void HUIGradientView::setEndPoint(const QPointF &point)
{
    endPoint_ = point;
    setNeedsDisplay();
}

void HUIGradientView::setType(const QString &type)
{
    type_ = type;
    setNeedsDisplay();
}

void HUIGradientView::draw(QPainter &painter, const QRectF &)
{
    if (colors_.isEmpty())
        return;
    const QRectF b = bounds();
    // Maps a unit point into the bounds: (0.5, 1) in bounds (0, 0, 100, 200) becomes (50, 200).
    auto toBounds = [&](const QPointF &unit) {
        return QPointF(b.x() + unit.x() * b.width(), b.y() + unit.y() * b.height());
    };
    const QPointF start = toBounds(startPoint_), end = toBounds(endPoint_);
    QGradientStops stops;
    const bool useLocations = locations_.size() == colors_.size();
    for (qsizetype i = 0; i < colors_.size(); ++i) {
        // Without matching locations, three colours sit at 0, 0.5 and 1, and a single colour sits
        // at 0. Non-finite values become 0, and every stop is clamped to 0-1.
        double at = useLocations ? locations_[i] : (colors_.size() == 1 ? 0.0 : double(i) / double(colors_.size() - 1));
        if (!std::isfinite(at))
            at = 0;
        stops.append({qBound(0.0, at, 1.0), colors_[i]});
    }
    if (type_ == QLatin1String("radial")) {
        // The radius is the distance from start to end: with the default points in 100×200 bounds
        // it is 200.
        const double radius = std::hypot(end.x() - start.x(), end.y() - start.y());
        QRadialGradient gradient(start, radius);
        gradient.setStops(stops);
        painter.fillRect(b, gradient);
    } else {
        QLinearGradient gradient(start, end);
        gradient.setStops(stops);
        painter.fillRect(b, gradient);
    }
}
