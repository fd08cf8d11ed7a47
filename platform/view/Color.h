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
// The material of a navigation or tab bar: its tint (a light grey by default). The phone blurs
// what passes under a translucent bar, so that it is sensed, never read; a view cannot read what
// lies under it to blur it, and any see-through tint leaves text readable (black glyphs at
// 98.5 % showed four levels apart), so the material is opaque whether the bar is translucent or
// not. Translucency still extends the screens' layout under the bar.
inline QColor barMaterial(const QColor &tint, bool translucent)
{
    (void)translucent;
    return tint.isValid() ? tint : QColor(247, 247, 247);
}
} // namespace Color

} // namespace plat
