#include "platform/core/Image.h"

#include "platform/core/AppFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace plat {

namespace {
QHash<QString, std::shared_ptr<Image>> &namedCache()
{
    static QHash<QString, std::shared_ptr<Image>> cache;
    return cache;
}

// The file for a name, and its scale.
QString findNamed(const QString &name, double *scale)
{
    const QString dir = AppFolders::resources() + "/images/";
    *scale = 1.0;
    if (name.isEmpty() || name.contains("..") || name.startsWith('/'))
        return {};
    const QFileInfo asGiven(dir + name);
    if (!asGiven.suffix().isEmpty() && asGiven.isFile()) {
        if (asGiven.completeBaseName().endsWith("@2x"))
            *scale = 2.0;
        if (asGiven.suffix().compare("svg", Qt::CaseInsensitive) == 0)
            *scale = 2.0;
        return asGiven.filePath();
    }
    if (QFileInfo::exists(dir + name + "@2x.png")) {
        *scale = 2.0;
        return dir + name + "@2x.png";
    }
    if (QFileInfo::exists(dir + name + ".png"))
        return dir + name + ".png";
    if (QFileInfo::exists(dir + name + ".svg")) {
        *scale = 2.0;
        return dir + name + ".svg";
    }
    if (QFileInfo::exists(dir + name + ".jpg"))
        return dir + name + ".jpg";
    return {};
}

QImage renderSvg(const QString &path, double scale)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    const QSize size = (QSizeF(renderer.defaultSize()) * scale).toSize();
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}
} // namespace

QSizeF Image::size() const
{
    return QSizeF(pixels_.width() / scale_, pixels_.height() / scale_);
}

std::shared_ptr<Image> Image::named(const QString &name)
{
    auto &cache = namedCache();
    auto it = cache.find(name);
    if (it != cache.end())
        return it.value();
    double scale = 1.0;
    const QString path = findNamed(name, &scale);
    std::shared_ptr<Image> image;
    if (!path.isEmpty()) {
        QImage pixels = path.endsWith(".svg", Qt::CaseInsensitive) ? renderSvg(path, scale) : QImage(path);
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
    QImage pixels;
    if (!pixels.loadFromData(data))
        return nullptr;
    return std::make_shared<Image>(pixels, scale);
}

std::shared_ptr<Image> Image::fromFile(const QString &path)
{
    QImage pixels(path);
    if (pixels.isNull())
        return nullptr;
    return std::make_shared<Image>(pixels, 1.0);
}

} // namespace plat
