#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class QBuffer;
class QImageReader;
class QPainter;

namespace plat {

// An immutable picture with a size in points. Pixels may be denser than points (scale 2 for
// "@2x" files; SVG is drawn at the screen's scale).
class Image {
public:
    // A named image from resources/images: "<name>.png", "<name>@2x.png", "<name>.svg" or the
    // name itself when it carries its extension. Decoded once and kept for the run.
    // Null when there is no such file.
    static std::shared_ptr<Image> named(const QString &name);
    static bool namedExists(const QString &name);
    static void clearNamedCache();

    static std::shared_ptr<Image> fromQImage(const QImage &pixels, double scale = 1.0);
    static std::shared_ptr<Image> fromData(const QByteArray &data, double scale = 1.0);
    static std::shared_ptr<Image> fromFile(const QString &path);

    // An image of one colour, `size` points large (drawn at 2 pixels per point).
    static std::shared_ptr<Image> imageWithColor(const QColor &color, const QSizeF &size);

    const QImage &pixels() const { return pixels_; }
    double scale() const { return scale_; }
    QSizeF size() const; // points

    // Stretchable copies: the caps (in points) keep their size when the image is drawn larger,
    // the middle stretches (drawn as nine patches). The phone's older form keeps a left and a
    // top cap and stretches the single point after them (a cap of 0 stretches the whole axis).
    std::shared_ptr<Image> stretchableImage(double leftCapWidth, double topCapHeight) const;
    std::shared_ptr<Image> resizableImageWithCapInsets(const QMarginsF &capInsets) const;
    bool isResizable() const { return resizable_; }
    QMarginsF capInsets() const { return caps_; } // left, top, right, bottom in points

    // Draws the image into `rect` (points): stretched, or as nine patches when resizable. Unless
    // the painter rotates or shears, pixels of the drawn size are copied as they stand: the image's
    // own when they match it, else a copy scaled once and kept (the last four sizes drawn).
    void draw(QPainter &painter, const QRectF &rect) const;

    // Encodings, as the phone's JPEG and PNG representations; empty on failure.
    QByteArray jpegRepresentation(double quality) const; // quality 0-1
    QByteArray pngRepresentation() const;
    // A copy scaled to `size` points (same pixel density), and a part cut out (in points).
    std::shared_ptr<Image> scaledToSize(const QSizeF &size) const;
    std::shared_ptr<Image> cropped(const QRectF &rect) const;

    Image(const QImage &pixels, double scale) : pixels_(pixels), scale_(scale) {}

private:
    // The pixels at `size` for a device of `deviceScale` pixels per point.
    const QImage &pixelsAt(const QSize &size, double deviceScale) const;

    QImage pixels_;
    mutable std::vector<QImage> drawn_; // scaled for drawing, most recent first
    double scale_ = 1.0;
    QMarginsF caps_;
    bool resizable_ = false;
};

inline QByteArray ImageJPEGRepresentation(const std::shared_ptr<Image> &image, double quality)
{
    return image ? image->jpegRepresentation(quality) : QByteArray();
}
inline QByteArray ImagePNGRepresentation(const std::shared_ptr<Image> &image)
{
    return image ? image->pngRepresentation() : QByteArray();
}

using ImagePtr = std::shared_ptr<Image>;

// `pixels` scaled smoothly to `size` pixels. Palette pictures are scaled in full colour: Qt keeps a
// one-bit picture one-bit when it shrinks it by more than half, and its colours are lost.
QImage smoothlyScaled(const QImage &pixels, const QSize &size, Qt::AspectRatioMode mode = Qt::IgnoreAspectRatio);

// Sets `reader` to read the picture in `data` through `buffer` (filled and opened here): in the
// format its first bytes tell (PNG, JPEG, GIF), so that Qt does not load every format plugin to
// ask each; else as Qt finds it.
void readPicture(QImageReader &reader, QBuffer &buffer, const QByteArray &data);

} // namespace plat
