// Draws the app's SVG icons into PNG files at build time, so that the app decodes a picture
// instead of drawing vectors at its launch:
//
//   icon-raster <out dir> <name>.svg...
//
// writes <out dir>/<name>.png at the SVG's own size and <out dir>/<name>@2x.png at twice it, as
// plat::Image::named would draw them (transparent, antialiased). Each file is written aside and
// renamed into place.
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

#include <cstdio>

namespace {

bool writeAt(QSvgRenderer &renderer, double scale, const QString &path)
{
    const QSize size = (QSizeF(renderer.defaultSize()) * scale).toSize().expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts, for icons with text
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: icon-raster <out dir> <name>.svg...\n");
        return 2;
    }
    const QString out = arguments.at(1);
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        const QString svg = arguments.at(i);
        QSvgRenderer renderer(svg);
        const QString base = out + "/" + QFileInfo(svg).completeBaseName();
        if (!renderer.isValid() || !writeAt(renderer, 1.0, base + ".png") || !writeAt(renderer, 2.0, base + "@2x.png")) {
            std::fprintf(stderr, "icon-raster: cannot draw %s\n", qPrintable(svg));
            return 1;
        }
    }
    return 0;
}
