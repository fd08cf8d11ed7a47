#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>

namespace plat {

// An immutable picture with a size in points. Pixels may be denser than points (scale 2 for
// "@2x" files and for SVG, which is drawn at twice its size).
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

    const QImage &pixels() const { return pixels_; }
    double scale() const { return scale_; }
    QSizeF size() const; // points

    Image(const QImage &pixels, double scale) : pixels_(pixels), scale_(scale) {}

private:
    QImage pixels_;
    double scale_ = 1.0;
};

using ImagePtr = std::shared_ptr<Image>;

} // namespace plat
