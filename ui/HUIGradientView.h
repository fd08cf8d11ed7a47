#pragma once

#include "platform/view/View.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>

// A view filled with a gradient, as a gradient layer would draw it: `colors` spread at
// `locations` (0-1; evenly when empty or of another count) from `startPoint` to `endPoint` in unit
// coordinates of the bounds (top centre to bottom centre by default). `type` "axial" (the
// default) draws a linear gradient, "radial" a radial one centred at the start point reaching
// the end point. No colours draw nothing.
class HUIGradientView : public plat::View {
public:
    explicit HUIGradientView(const QRectF &frame = QRectF());

    QList<QColor> colors() const { return colors_; }
    void setColors(const QList<QColor> &colors);
    QList<double> locations() const { return locations_; }
    void setLocations(const QList<double> &locations);
    QPointF startPoint() const { return startPoint_; }
    void setStartPoint(const QPointF &point);
    QPointF endPoint() const { return endPoint_; }
    void setEndPoint(const QPointF &point);
    QString type() const { return type_; }
    void setType(const QString &type);

    void draw(QPainter &painter, const QRectF &rect) override;

private:
    QList<QColor> colors_;
    QList<double> locations_;
    QPointF startPoint_{0.5, 0.0};
    QPointF endPoint_{0.5, 1.0};
    QString type_ = QStringLiteral("axial");
};
