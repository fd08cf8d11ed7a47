#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <cmath>

namespace plat {

// Insets of a rectangle, in points (top, left, bottom, right as the phone orders them).
struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const EdgeInsets &) const = default;
    bool isZero() const { return top == 0 && left == 0 && bottom == 0 && right == 0; }
};
inline EdgeInsets makeEdgeInsets(double top, double left, double bottom, double right)
{
    return EdgeInsets{top, left, bottom, right};
}
inline QRectF insetRect(const QRectF &r, const EdgeInsets &i)
{
    return r.adjusted(i.left, i.top, -i.right, -i.bottom);
}

// Affine transforms as the phone composes them. A view's transform applies about its centre.
// `transformRotate(t, a)` rotates first and then applies t, like the phone's helper of that name;
// angles are in radians, positive turns clockwise on screen.
inline QTransform transformMakeScale(double sx, double sy) { return QTransform::fromScale(sx, sy); }
inline QTransform transformMakeTranslation(double tx, double ty) { return QTransform::fromTranslate(tx, ty); }
inline QTransform transformMakeRotation(double radians)
{
    const double c = std::cos(radians), s = std::sin(radians);
    return QTransform(c, s, -s, c, 0, 0);
}
inline QTransform transformScale(const QTransform &t, double sx, double sy) { return transformMakeScale(sx, sy) * t; }
inline QTransform transformTranslate(const QTransform &t, double tx, double ty) { return transformMakeTranslation(tx, ty) * t; }
inline QTransform transformRotate(const QTransform &t, double radians) { return transformMakeRotation(radians) * t; }
inline QTransform transformConcat(const QTransform &first, const QTransform &then) { return first * then; }

inline QPointF rectCenter(const QRectF &r) { return r.center(); }

} // namespace plat
