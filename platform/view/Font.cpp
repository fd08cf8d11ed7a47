/*
 * Builds QFonts whose pixel size is the requested point count and measures text with Qt's font
 * metrics and text layout; the system family is chosen once and cached for the process.
 */
#include "platform/view/Font.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>

namespace plat::Font {

namespace {
const QString &systemFamily()
{
    // The first of two sans families found in the font database, else Qt's general system font;
    // fonts installed later do not change it.
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const QString &f : {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("DejaVu Sans")})
            if (families.contains(f))
                return f;
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}
} // namespace

QFont fontWithName(const QString &family, double points)
{
    QFont f(family);
    // Rounds to whole pixels with a floor of 1: 12.5 gives 13, and 0.4 or any negative size gives
    // 1.
    f.setPixelSize(std::max(1, int(std::lround(points))));
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QFont systemFontOfSize(double points) { return fontWithName(systemFamily(), points); }

QFont boldSystemFontOfSize(double points)
{
    QFont f = systemFontOfSize(points);
    f.setBold(true);
    return f;
}

QFont withSize(const QFont &font, double points)
{
    QFont f = font;
    f.setPixelSize(std::max(1, int(std::lround(points))));
    return f;
}

double pointSize(const QFont &font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
}

double lineHeight(const QFont &font)
{
    QFontMetricsF m(font);
    // Negative leading is ignored so the height never drops below ascent plus descent.
    return m.ascent() + m.descent() + std::max(0.0, m.leading());
}

QSizeF sizeOfText(const QString &text, const QFont &font)
{
    QFontMetricsF m(font);
    return QSizeF(m.horizontalAdvance(text), lineHeight(font));
}

QSizeF boundingSizeOfText(const QString &text, const QFont &font, double width)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    double w = 0, h = 0;
    const QStringList paragraphs = text.split('\n');
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &p : paragraphs) {
        QTextLayout layout(p, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            // Zero or negative width means unbounded (1e6 points), so text breaks only at
            // newlines; heights add across lines and paragraphs while the width is the widest
            // line.
            line.setLineWidth(width > 0 ? width : 1e6);
            w = std::max(w, line.naturalTextWidth());
            h += line.height();
        }
        layout.endLayout();
    }
    return QSizeF(w, h);
}

} // namespace plat::Font
