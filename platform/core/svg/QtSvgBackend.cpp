// The SVG module: SVG files drawn through Qt Svg, behind SvgBackend.h.
#include "platform/core/SvgBackend.h"

#include <QPainter>
#include <QSvgRenderer>

// Returns false when the file cannot be read as SVG; `out` is only written on success.
extern "C" Q_DECL_EXPORT bool qorvane_render_svg(const QString &path, double scale, QImage *out)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return false;
    // The SVG's default size times `scale`, rounded to whole pixels: 24×24 at scale 2 gives 48×48.
    const QSize size = (QSizeF(renderer.defaultSize()) * scale).toSize();
    // A size that rounds to zero still gets a 1×1 image.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    *out = image;
    return true;
}
