/*
 * Helpers over platform images. saveImage picks an encoding from the path's extension and writes
 * the bytes with replaceFile. captureImageFromView renders the view and redraws it into a canvas
 * at the main screen's scale, repeating how the view sits in its superview. resizeToSize and
 * cutImageInRect both return scale-1 copies. drawableSize checks the requested sizes before any
 * QImage is allocated.
 */
#include "ui/UIImageHUIAddtion.h"

#include "platform/core/OwnFiles.h"
#include "platform/view/Application.h"

#include <QDebug>
#include <QFileInfo>
#include <QPainter>

#include <cmath>

namespace UIImageHUIAddtion {

bool saveImage(const plat::ImagePtr &image, const QString &path)
{
    if (!image || path.isEmpty())
        return false;
    const QString extension = QFileInfo(path).suffix();
    if (extension.isEmpty())
        return false;
    // Only the extension chooses the format: "a.PNG" gives PNG, while "a.jpg" or "a.gif" gives
    // JPEG at quality 0.
    const QByteArray data = extension.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0
                                ? plat::ImagePNGRepresentation(image)
                                : plat::ImageJPEGRepresentation(image, 0.0);
    if (data.isEmpty())
        return false;
    if (!plat::replaceFile(path, data)) {
        qWarning().noquote() << QStringLiteral("save image failed (path:%1)").arg(path);
        return false;
    }
    return true;
}

namespace {
// Picture sizes beyond this many pixels a side are refused rather than attempted.
constexpr double kMaxPixels = 16384;

// Rejects NaN, infinite, zero and negative sides, and any side that would exceed 16384 pixels.
// Example: 8000 points at scale 2 is 16000 pixels and passes; at scale 3 it is 24000 and is
// refused.
bool drawableSize(const QSizeF &size, double scale)
{
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 && size.height() > 0
           && size.width() * scale <= kMaxPixels && size.height() * scale <= kMaxPixels;
}
} // namespace

plat::ImagePtr captureImageFromView(const std::shared_ptr<plat::View> &view, const QRectF &rect)
{
    if (!view || rect.isEmpty())
        return nullptr;
    const double scale = plat::Application::mainScreenScale();
    if (!drawableSize(rect.size(), scale))
        return nullptr;
    // Partial pixels round up: a rect 100.5 points wide at scale 2 gives 201 pixels.
    const QSize px(int(std::ceil(rect.width() * scale)), int(std::ceil(rect.height() * scale)));
    // An opaque view gets a canvas with no alpha channel and a white fill; any other view gets a
    // transparent one.
    QImage canvas(px, view->isOpaque() ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return nullptr;
    canvas.fill(view->isOpaque() ? Qt::white : Qt::transparent);
    const QImage content = view->renderToImage(scale);
    const QRectF b = view->bounds();
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Working in points, the canvas origin is moved to the rect's corner and then to the view's
    // centre. The view's own transform is applied about that centre, and the painter steps back
    // half the bounds. Example: centre (50,50), bounds 40×40, identity transform, rect at the
    // origin: the content covers (30,30) to (70,70).
    painter.scale(scale, scale);
    painter.translate(-rect.topLeft());
    painter.translate(view->center());
    painter.setTransform(view->transform(), true);
    painter.translate(-b.width() * 0.5, -b.height() * 0.5);
    painter.drawImage(QRectF(0, 0, b.width(), b.height()), content);
    painter.end();
    // Tagging the image with the scale makes its size in points equal to the rect's.
    return plat::Image::fromQImage(canvas, scale);
}

plat::ImagePtr resizeToSize(const plat::ImagePtr &image, const QSizeF &size)
{
    if (!image || !drawableSize(size, 1.0))
        return nullptr;
    QImage canvas(QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))),
                  QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return nullptr;
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The whole image is stretched to `size`; its aspect ratio is not kept.
    image->draw(painter, QRectF(QPointF(0, 0), size));
    painter.end();
    return plat::Image::fromQImage(canvas, 1.0);
}

plat::ImagePtr cutImageInRect(const plat::ImagePtr &image, const QRectF &rect)
{
    if (!image || rect.isEmpty() || !std::isfinite(rect.width()) || !std::isfinite(rect.height()))
        return nullptr;
    // The intersection is done in floating point first, so a rect lying wholly outside the bitmap
    // is refused.
    const QRectF inside = rect.intersected(QRectF(image->pixels().rect()));
    if (inside.isEmpty())
        return nullptr;
    // toAlignedRect grows the rect to whole pixels, which can poke past the edge, so it is clipped
    // again. Example: (10.5, 0, 5, 5) becomes (10, 0, 6, 5).
    const QRect px = inside.toAlignedRect().intersected(image->pixels().rect());
    if (px.isEmpty())
        return nullptr;
    return plat::Image::fromQImage(image->pixels().copy(px), 1.0);
}

} // namespace UIImageHUIAddtion
