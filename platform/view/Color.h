#pragma once

#include <QColor>

namespace plat {

// Colour helpers in the phone's terms. Components 0-255 for RGB, 0-1 for alpha and white.
namespace Color {
inline QColor rgb(int r, int g, int b, double alpha = 1.0)
{
    QColor c(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
    c.setAlphaF(qBound(0.0, alpha, 1.0));
    return c;
}
inline QColor white(double white, double alpha)
{
    QColor c;
    c.setRgbF(white, white, white, alpha);
    return c;
}
inline QColor clearColor() { return QColor(0, 0, 0, 0); }
inline QColor whiteColor() { return QColor(255, 255, 255); }
inline QColor blackColor() { return QColor(0, 0, 0); }
inline QColor grayColor() { return QColor(128, 128, 128); }
inline QColor lightGrayColor() { return QColor(170, 170, 170); }
inline QColor darkGrayColor() { return QColor(85, 85, 85); }
inline QColor redColor() { return QColor(255, 0, 0); }
inline QColor greenColor() { return QColor(0, 255, 0); }
inline QColor blueColor() { return QColor(0, 0, 255); }
inline QColor orangeColor() { return QColor(255, 128, 0); }
inline QColor yellowColor() { return QColor(255, 255, 0); }
// The system's default tint (buttons of the system type, switches, segments).
inline QColor systemTint() { return QColor(0, 122, 255); }
// The material of a translucent navigation or tab bar: its tint (a light grey by default),
// nearly opaque, so that what scrolls under the bar is only a faint shadow, as under the
// phone's blurred bars.
inline QColor barMaterial(const QColor &tint, bool translucent)
{
    QColor c = tint.isValid() ? tint : QColor(247, 247, 247);
    if (translucent)
        c.setAlphaF(c.alphaF() * 0.985);
    return c;
}
} // namespace Color

} // namespace plat
