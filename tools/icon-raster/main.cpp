// Draws the app's SVG icons into PNG files at build time, so that the app decodes a picture
// instead of drawing vectors at its launch:
//
//   icon-raster <out dir> <name>.svg...
//
// writes <out dir>/<name>.png at the SVG's own size and <out dir>/<name>@2x.png at twice it, with
// the app's own SVG drawing (what plat::Image::named draws at other scales). Each file is written
// aside and renamed into place. Outside a login session, Qt's runtime folder is one beside the
// program, in the build folder.
#include "platform/core/RuntimeFolder.h"
#include "platform/core/SvgBackend.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>

#include <cstdio>

namespace {

bool writeAt(const QString &svg, double scale, const QString &path)
{
    QImage image;
    if (!qorvane_render_svg(svg, scale, &image))
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 0)
        plat::useRuntimeFolderIfNone(QFileInfo(QFile::decodeName(argv[0])).absoluteDir().absoluteFilePath(
            QStringLiteral("icon-raster-runtime")));
    QGuiApplication app(argc, argv); // fonts, for icons with text
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: icon-raster <out dir> <name>.svg...\n");
        return 2;
    }
    const QString out = arguments.at(1);
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        const QString svg = arguments.at(i);
        const QString base = out + "/" + QFileInfo(svg).completeBaseName();
        if (!writeAt(svg, 1.0, base + ".png") || !writeAt(svg, 2.0, base + "@2x.png")) {
            std::fprintf(stderr, "icon-raster: cannot draw %s\n", qPrintable(svg));
            return 1;
        }
    }
    return 0;
}
