#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

namespace plat {

// Fonts sized in points. A point is one scene unit, so the font's pixel size is its point size
// (rounded to whole points; the painter's scale gives the desktop's pixels). The system font is
// a sans face that covers Chinese as well as Latin text.
namespace Font {
QFont systemFontOfSize(double points);
QFont boldSystemFontOfSize(double points);
QFont fontWithName(const QString &family, double points);
QFont withSize(const QFont &font, double points);
double pointSize(const QFont &font);
double lineHeight(const QFont &font);
// The single-line size of a text.
QSizeF sizeOfText(const QString &text, const QFont &font);
// The size of a text wrapped at `width` (words first, then characters), unbounded in height.
QSizeF boundingSizeOfText(const QString &text, const QFont &font, double width);
} // namespace Font

} // namespace plat
