/*
 * Loads, caches, scales and draws pictures measured in points. Named images resolve through
 * findNamed to a file and its scale, are decoded from SVG or from bytes, and are kept in one
 * shared cache keyed by name, misses included. Decoding from bytes or files goes through
 * readPicture, which pins the reader to the format the first bytes show. Drawing either copies
 * device pixels 1:1 from a small per-image cache of scaled copies built by pixelsAt, or cuts the
 * picture into nine patches when it has cap insets.
 */
#include "platform/core/Image.h"

#include "platform/core/AppFolders.h"
#include "platform/core/ApplicationMain.h"
#include "platform/core/Module.h"
#include "platform/core/SvgBackend.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QBuffer>

#include <algorithm>
#include <cmath>

namespace plat {

namespace {
QHash<QString, std::shared_ptr<Image>> &namedCache()
{
    static QHash<QString, std::shared_ptr<Image>> cache;
    return cache;
}

// An SVG icon at the screen's scale: the PNG the build drew of it at that scale (1 or 2) when it
// is there and not older than the SVG, else the SVG itself.
QString drawnOrSvg(const QString &svg, double *scale)
{
    *scale = LaunchOptions::screenScale();
    const QString generated = AppFolders::generatedResources();
    // Only scales 1 and 2 have drawn PNGs; at 1.5, say, the SVG path is returned and named()
    // renders it at 1.5.
    if (generated.isEmpty() || (*scale != 1.0 && *scale != 2.0))
        return svg;
    const QFileInfo drawn(generated + "/images/" + QFileInfo(svg).completeBaseName()
                          + (*scale == 2.0 ? "@2x.png" : ".png"));
    // A PNG older than its SVG is passed over, so an edited SVG is used until the PNG is drawn
    // again.
    return drawn.isFile() && drawn.lastModified() >= QFileInfo(svg).lastModified() ? drawn.filePath() : svg;
}

// The file for a name, and its scale.
QString findNamed(const QString &name, double *scale)
{
    const QString dir = AppFolders::resources() + "/images/";
    *scale = 1.0;
    // Names that are empty, climb out with ".." or are absolute find nothing, so lookups stay
    // inside the images folder.
    if (name.isEmpty() || name.contains("..") || name.startsWith('/'))
        return {};
    const QFileInfo asGiven(dir + name);
    // A name with its extension still prefers the double-resolution file ("a.png" finds
    // "a@2x.png" first).
    if (!asGiven.suffix().isEmpty() && !asGiven.completeBaseName().endsWith("@2x")) {
        const QString retina = dir + name.chopped(asGiven.suffix().size() + 1) + "@2x." + asGiven.suffix();
        if (QFileInfo(retina).isFile()) {
            *scale = 2.0;
            return retina;
        }
    }
    if (!asGiven.suffix().isEmpty() && asGiven.isFile()) {
        if (asGiven.suffix().compare("svg", Qt::CaseInsensitive) == 0)
            return drawnOrSvg(asGiven.filePath(), scale);
        if (asGiven.completeBaseName().endsWith("@2x"))
            *scale = 2.0;
        return asGiven.filePath();
    }
    if (QFileInfo::exists(dir + name + "@2x.png")) {
        *scale = 2.0;
        return dir + name + "@2x.png";
    }
    if (QFileInfo::exists(dir + name + ".png"))
        return dir + name + ".png";
    if (QFileInfo::exists(dir + name + ".svg"))
        return drawnOrSvg(dir + name + ".svg", scale);
    if (QFileInfo::exists(dir + name + ".jpg"))
        return dir + name + ".jpg";
    return {};
}

// The format of picture bytes told by their first bytes, or empty.
QByteArray pictureFormat(const QByteArray &data)
{
    // Anything not matched here returns empty, leaving detection to Qt in readPicture.
    if (data.startsWith("\x89PNG\r\n\x1a\n"))
        return QByteArrayLiteral("png");
    if (data.startsWith("\xff\xd8\xff"))
        return QByteArrayLiteral("jpeg");
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    return {};
}

// The picture in encoded bytes, or a null image.
QImage decodePicture(const QByteArray &data)
{
    // The buffer and reader are locals that read() uses before they go out of scope; readPicture
    // only sets them up.
    QBuffer buffer;
    QImageReader reader;
    readPicture(reader, buffer, data);
    return reader.read();
}

// The picture in a file, whatever its name says.
QImage readPictureFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? decodePicture(file.readAll()) : QImage();
}

QImage renderSvg(const QString &path, double scale)
{
    // Looked up once for the run; when the module or its function is missing, every SVG decodes to
    // a null image.
    static const auto render = moduleFunction<SvgRenderFunction>("qorvane_svg", kSvgRenderName);
    QImage image;
    return render && render(path, scale, &image) ? image : QImage();
}
} // namespace

QSizeF Image::size() const
{
    // Pixels over scale: 200×100 pixels at scale 2 are 100×50 points.
    return QSizeF(pixels_.width() / scale_, pixels_.height() / scale_);
}

std::shared_ptr<Image> Image::named(const QString &name)
{
    auto &cache = namedCache();
    auto it = cache.find(name);
    // A cached null is returned too, so a missing name warns once until clearNamedCache().
    if (it != cache.end())
        return it.value();
    double scale = 1.0;
    const QString path = findNamed(name, &scale);
    std::shared_ptr<Image> image;
    if (!path.isEmpty()) {
        QImage pixels = path.endsWith(".svg", Qt::CaseInsensitive) ? renderSvg(path, scale) : readPictureFile(path);
        if (!pixels.isNull())
            image = std::make_shared<Image>(pixels, scale);
    }
    if (!image)
        qWarning("image \"%s\" not found among the resources", qUtf8Printable(name));
    cache.insert(name, image);
    return image;
}

bool Image::namedExists(const QString &name)
{
    double scale = 1.0;
    return !findNamed(name, &scale).isEmpty();
}

void Image::clearNamedCache() { namedCache().clear(); }

std::shared_ptr<Image> Image::fromQImage(const QImage &pixels, double scale)
{
    if (pixels.isNull())
        return nullptr;
    return std::make_shared<Image>(pixels, scale);
}

std::shared_ptr<Image> Image::fromData(const QByteArray &data, double scale)
{
    const QImage pixels = decodePicture(data);
    return pixels.isNull() ? nullptr : std::make_shared<Image>(pixels, scale);
}

std::shared_ptr<Image> Image::fromFile(const QString &path)
{
    const QImage pixels = readPictureFile(path);
    if (pixels.isNull())
        return nullptr;
    return std::make_shared<Image>(pixels, 1.0);
}

std::shared_ptr<Image> Image::imageWithColor(const QColor &color, const QSizeF &size)
{
    // Two pixels per point: 10×5 points give 20×10 pixels; an empty size still gets one pixel.
    const QSize px = (size * 2.0).toSize().expandedTo(QSize(1, 1));
    QImage pixels(px, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(color);
    return std::make_shared<Image>(pixels, 2.0);
}

std::shared_ptr<Image> Image::stretchableImage(double leftCapWidth, double topCapHeight) const
{
    const QSizeF s = size();
    const double left = std::clamp(leftCapWidth, 0.0, s.width());
    const double top = std::clamp(topCapHeight, 0.0, s.height());
    // The right and bottom caps leave one point to stretch: a 30-point-wide image with
    // leftCapWidth 10 gets a right cap of 19. A cap of 0 leaves the opposite one 0 too, so that
    // axis stretches whole.
    const double right = left > 0 ? std::max(0.0, s.width() - left - 1) : 0;
    const double bottom = top > 0 ? std::max(0.0, s.height() - top - 1) : 0;
    return resizableImageWithCapInsets(QMarginsF(left, top, right, bottom));
}

std::shared_ptr<Image> Image::resizableImageWithCapInsets(const QMarginsF &capInsets) const
{
    // The copy shares the pixels but starts with an empty cache of scaled copies.
    auto copy = std::make_shared<Image>(pixels_, scale_);
    copy->caps_ = capInsets;
    copy->resizable_ = true;
    return copy;
}

const QImage &Image::pixelsAt(const QSize &size, double deviceScale) const
{
    // Within one pixel of the image's own size and at its own pixel ratio, the pixels are used
    // unscaled, so rounding of the target does not cause a rescale.
    if (std::abs(pixels_.width() - size.width()) <= 1 && std::abs(pixels_.height() - size.height()) <= 1
        && pixels_.devicePixelRatio() == deviceScale)
        return pixels_;
    for (const QImage &kept : drawn_)
        if (kept.size() == size && kept.devicePixelRatio() == deviceScale)
            return kept;
    // Equal size but another ratio only needs a copy, so setting the ratio below leaves pixels_
    // untouched.
    QImage scaled = pixels_.size() == size ? pixels_.copy() : smoothlyScaled(pixels_, size);
    const QImage::Format format = scaled.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (scaled.format() != format)
        scaled = scaled.convertToFormat(format);
    scaled.setDevicePixelRatio(deviceScale);
    // At most four copies are kept; the oldest goes. The returned reference points into drawn_ and
    // holds only until the next call adds a copy.
    if (drawn_.size() >= 4)
        drawn_.pop_back();
    drawn_.insert(drawn_.begin(), std::move(scaled));
    return drawn_.front();
}

void Image::draw(QPainter &painter, const QRectF &rect) const
{
    if (pixels_.isNull() || rect.isEmpty())
        return;
    if (!resizable_) {
        const QTransform &device = painter.deviceTransform();
        // The horizontal scale of the painter's device transform; the fast path needs it equal to
        // the vertical one with no rotation or shear.
        const double s = device.m11();
        const QSize size(int(std::lround(rect.width() * s)), int(std::lround(rect.height() * s)));
        if (device.type() <= QTransform::TxScale && s > 0 && s == device.m22() && !size.isEmpty()) {
            // Copied as it stands, on whole device pixels.
            const QPointF at = device.map(rect.topLeft());
            // The top-left is rounded to a whole device pixel and mapped back, and the copy
            // carries ratio s, so each source pixel lands on one device pixel.
            painter.drawImage(device.inverted().map(QPointF(std::round(at.x()), std::round(at.y()))), pixelsAt(size, s));
            return;
        }
        // Rotated, sheared or unevenly scaled painters get the full picture stretched into rect.
        painter.drawImage(rect, pixels_, QRectF(pixels_.rect()));
        return;
    }
    // Caps in points, shrunk proportionally when the target is smaller than both caps.
    const double sl = caps_.left(), sr = caps_.right(), st = caps_.top(), sb = caps_.bottom();
    // When the caps do not fit they shrink together: caps of 10 and 10 into a width of 15 give fx
    // 0.75, caps of 7.5 each and an empty middle that the loop skips.
    const double fx = sl + sr > rect.width() && sl + sr > 0 ? rect.width() / (sl + sr) : 1.0;
    const double fy = st + sb > rect.height() && st + sb > 0 ? rect.height() / (st + sb) : 1.0;
    const double xs[4] = {0, sl, size().width() - sr, size().width()};
    const double ys[4] = {0, st, size().height() - sb, size().height()};
    const double xd[4] = {rect.left(), rect.left() + sl * fx, rect.right() - sr * fx, rect.right()};
    const double yd[4] = {rect.top(), rect.top() + st * fy, rect.bottom() - sb * fy, rect.bottom()};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Source cuts are in points times scale_, so they address pixels.
            const QRectF src(xs[i] * scale_, ys[j] * scale_, (xs[i + 1] - xs[i]) * scale_, (ys[j + 1] - ys[j]) * scale_);
            const QRectF dst(xd[i], yd[j], xd[i + 1] - xd[i], yd[j + 1] - yd[j]);
            if (src.width() <= 0 || src.height() <= 0 || dst.width() <= 0 || dst.height() <= 0)
                continue;
            painter.drawImage(dst, pixels_, src);
        }
    }
}

QByteArray Image::jpegRepresentation(double quality) const
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // JPEG keeps no alpha, so the picture is first painted over white; quality 0.8 gives 80.
    QImage flat(pixels_.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, pixels_);
    painter.end();
    if (!flat.save(&buffer, "JPEG", std::clamp(int(quality * 100 + 0.5), 0, 100)))
        return {};
    return data;
}

QByteArray Image::pngRepresentation() const
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!pixels_.save(&buffer, "PNG"))
        return {};
    return data;
}

std::shared_ptr<Image> Image::scaledToSize(const QSizeF &size) const
{
    // Same density: 50×50 points at scale 2 become 100×100 pixels, at least one pixel each way.
    const QSize px = (size * scale_).toSize().expandedTo(QSize(1, 1));
    return std::make_shared<Image>(smoothlyScaled(pixels_, px), scale_);
}

QImage smoothlyScaled(const QImage &pixels, const QSize &size, Qt::AspectRatioMode mode)
{
    if (pixels.colorCount() > 0) {
        // Palette pictures go to premultiplied ARGB when they have alpha, else to RGB32, before
        // scaling.
        const QImage full = pixels.convertToFormat(pixels.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                              : QImage::Format_RGB32);
        return full.scaled(size, mode, Qt::SmoothTransformation);
    }
    return pixels.scaled(size, mode, Qt::SmoothTransformation);
}

void readPicture(QImageReader &reader, QBuffer &buffer, const QByteArray &data)
{
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    reader.setDevice(&buffer);
    const QByteArray format = pictureFormat(data);
    // Unrecognised bytes leave the format unset, so Qt guesses it.
    if (format.isEmpty())
        return;
    // Told the format and not to guess, the reader loads no plugin for a built-in format (PNG)
    // and only that format's plugin for another.
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(false);
}

std::shared_ptr<Image> Image::cropped(const QRectF &rect) const
{
    // Points to pixels, rounded outward and kept inside the image: (0.5, 0, 10, 10) at scale 2
    // gives pixels (1, 0, 20, 20); nothing left gives null.
    const QRect px = QRectF(rect.topLeft() * scale_, rect.size() * scale_).toAlignedRect().intersected(pixels_.rect());
    if (px.isEmpty())
        return nullptr;
    return std::make_shared<Image>(pixels_.copy(px), scale_);
}

} // namespace plat
