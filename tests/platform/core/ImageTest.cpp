/*
 * Checks how images are found by name under the resources folder, served from a cache, sized in
 * points and shrunk. Each named-image test points the app's resources (and, in the second test,
 * the folder of images drawn by the build) at scratch folders under the app root and writes the
 * picture files itself. It clears the named cache before looking anything up and again after
 * putting the old folders back, so no test sees another's cached pictures. The last test works on
 * an image in memory and touches no folders.
 */
#include "platform/core/AppFolders.h"
#include "platform/core/ApplicationMain.h"
#include "platform/core/Image.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

TEST(Image, NamedFindsPngRetinaAndSvgAndCachesThem)
{
    const QString res = plat::AppFolders::root() + "/res";
    QDir().mkpath(res + "/images");
    const QString oldRes = plat::AppFolders::resources();
    plat::AppFolders::setResources(res);
    plat::Image::clearNamedCache();

    QImage red(10, 20, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(res + "/images/plain.png"));
    ASSERT_TRUE(red.save(res + "/images/retina@2x.png"));
    QFile svg(res + "/images/vector.svg");
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4"><rect width="8" height="4" fill="blue"/></svg>)");
    svg.close();

    auto plain = plat::Image::named("plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->size(), QSizeF(10, 20));
    auto retina = plat::Image::named("retina");
    ASSERT_TRUE(retina);
    // 10×20 pixels read from the @2x file halve to 5×10 points.
    EXPECT_EQ(retina->size(), QSizeF(5, 10));
    auto vector = plat::Image::named("vector");
    ASSERT_TRUE(vector);
    // The SVG's own width and height give its size in points, whatever the screen scale.
    EXPECT_EQ(vector->size(), QSizeF(8, 4));
    // Drawn at the screen's scale.
    EXPECT_EQ(vector->pixels().size(), (QSizeF(8, 4) * plat::LaunchOptions::screenScale()).toSize());
    EXPECT_EQ(vector->pixels().pixelColor(4, 2), QColor(Qt::blue));
    // A second lookup of the same name returns the cached object, not a new image.
    EXPECT_EQ(plat::Image::named("plain").get(), plain.get());
    EXPECT_EQ(plat::Image::named("plain.png")->size(), QSizeF(10, 20));
    // With its extension a name still finds the double-resolution file first.
    EXPECT_EQ(plat::Image::named("retina.png")->size(), QSizeF(5, 10));
    EXPECT_EQ(plat::Image::named("retina@2x.png")->size(), QSizeF(5, 10));

    EXPECT_FALSE(plat::Image::named("missing"));
    // A name that climbs out of the images folder finds nothing, even though plain.png is there.
    EXPECT_FALSE(plat::Image::named("../images/plain"));
    EXPECT_FALSE(plat::Image::fromData("not a picture"));

    plat::AppFolders::setResources(oldRes);
    plat::Image::clearNamedCache();
}

// An SVG icon comes from the PNG the build drew of it at the screen's scale, unless that PNG is
// older than the SVG (the icon changed since); a picture file is read by its first bytes, whatever
// its name says.
TEST(Image, AnIconDrawnByTheBuildIsTakenWhileItIsCurrent)
{
    // Separate folder names keep these files apart from the first test's, whose cached entries are
    // cleared in any case.
    const QString res = plat::AppFolders::root() + "/icon-res";
    const QString drawn = plat::AppFolders::root() + "/icon-drawn";
    QDir().mkpath(res + "/images");
    QDir().mkpath(drawn + "/images");
    const QString oldRes = plat::AppFolders::resources();
    const QString oldDrawn = plat::AppFolders::generatedResources();
    plat::AppFolders::setResources(res);
    plat::AppFolders::setGeneratedResources(drawn);
    plat::Image::clearNamedCache();

    const double scale = plat::LaunchOptions::screenScale();
    const QString svgPath = res + "/images/icon.svg";
    for (const char *name : {"icon", "stale"}) {
        QFile svg(res + "/images/" + name + ".svg");
        ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
        svg.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4"><rect width="8" height="4" fill="blue"/></svg>)");
    }
    // The build's drawing has pixels at the screen's scale, so a scale of 2 gives 16×8 pixels
    // saved under the @2x name, and any other scale gives the plain .png name.
    QImage green((QSizeF(8, 4) * scale).toSize(), QImage::Format_ARGB32);
    green.fill(Qt::green);
    const QString suffix = scale == 2.0 ? "@2x.png" : ".png";
    ASSERT_TRUE(green.save(drawn + "/images/icon" + suffix, "PNG"));
    ASSERT_TRUE(green.save(drawn + "/images/stale" + suffix, "PNG"));
    QFile stale(drawn + "/images/stale" + suffix);
    ASSERT_TRUE(stale.open(QIODevice::ReadWrite));
    // The stale PNG is set 60 seconds before icon.svg's time. stale.svg was written just after
    // icon.svg, so the PNG is older than its own SVG.
    ASSERT_TRUE(stale.setFileTime(QFileInfo(svgPath).lastModified().addSecs(-60), QFileDevice::FileModificationTime));
    stale.close();
    QImage red(3, 3, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // PNG bytes under a .jpg name. It must still load as red because the bytes decide the format,
    // not the extension.
    ASSERT_TRUE(red.save(res + "/images/named-wrong.jpg", "PNG"));

    const auto icon = plat::Image::named("icon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSizeF(8, 4));
    // The icon PNG was written after its SVG, so the build's green drawing is used instead of the
    // blue SVG.
    EXPECT_EQ(icon->pixels().pixelColor(1, 1), QColor(Qt::green)); // the build's drawing
    const auto changed = plat::Image::named("stale");
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->pixels().pixelColor(1, 1), QColor(Qt::blue)); // drawn from the SVG
    const auto wrong = plat::Image::named("named-wrong");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->pixels().pixelColor(1, 1), QColor(Qt::red));

    plat::AppFolders::setResources(oldRes);
    plat::AppFolders::setGeneratedResources(oldDrawn);
    plat::Image::clearNamedCache();
}

// A one-bit picture shrunk to a quarter keeps its two colours.
TEST(Image, AOneBitPictureKeepsItsColoursWhenShrunk)
{
    // Left half uses colour index 0 and right half index 1, split at x = 200. Shrunk by 4 the
    // split falls at x = 50.
    QImage mono(400, 200, QImage::Format_Mono);
    mono.setColorTable({qRgb(200, 30, 30), qRgb(30, 30, 200)});
    for (int y = 0; y < mono.height(); ++y)
        for (int x = 0; x < mono.width(); ++x)
            mono.setPixel(x, y, x < mono.width() / 2 ? 0 : 1);
    const auto small = plat::Image::fromQImage(mono)->scaledToSize(QSizeF(100, 50));
    ASSERT_EQ(small->pixels().size(), QSize(100, 50));
    // Samples at x = 10 and x = 90 sit well away from the split at 50, so each must be exactly one
    // table colour.
    EXPECT_EQ(small->pixels().pixelColor(10, 25), QColor(200, 30, 30));
    EXPECT_EQ(small->pixels().pixelColor(90, 25), QColor(30, 30, 200));
}
