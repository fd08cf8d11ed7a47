/*
 * Exercises the image helpers. saveImage picks its encoder from the path's extension whatever its
 * case, writes the file with mode 0600, and returns false on any failure. resizeToSize and
 * cutImageInRect return bitmaps at scale 1 and refuse input that is empty, out of range or not
 * finite. captureImageFromView draws a view as its superview places and transforms it, inside a
 * rectangle given in superview points, at twice the point size.
 */
#include "ui/UIImageColorful.h"
#include "ui/UIImageHUIAddtion.h"

#include "platform/view/Color.h"
#include "platform/view/View.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace UIImageHUIAddtion;

namespace {
// Returns at most n leading bytes of the file, or an empty array when it cannot be opened, so a
// file that is missing never matches a non-empty magic.
QByteArray head(const QString &path, int n)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}
// The leading bytes each format must have; only as many bytes as the magic holds are read back.
const QByteArray kPng("\x89PNG", 4);
const QByteArray kJpeg("\xFF\xD8\xFF", 3);
} // namespace

TEST(ImageCategory, SavesByExtension)
{
    const auto image = plat::Image::imageWithColor(QColor(10, 120, 200), QSizeF(8, 6));
    const QString dir = testing_support::appRoot();
    // Each case gives a file name, whether saving should succeed, and the bytes the file must
    // start with. A name with no extension, or with nothing after the dot, is refused and leaves
    // no file behind.
    const struct {
        const char *name;
        bool saved;
        QByteArray magic;
    } cases[] = {
        {"a.png", true, kPng}, {"b.PNG", true, kPng}, {"c.Png", true, kPng}, {"d.jpg", true, kJpeg},
        {"e.jpeg", true, kJpeg}, {"f", false, {}}, {"g.", false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir + "/" + c.name;
        EXPECT_EQ(saveImage(image, path), c.saved);
        EXPECT_EQ(QFileInfo::exists(path), c.saved);
        if (c.saved) {
            EXPECT_EQ(head(path, int(c.magic.size())), c.magic);
            // fileKindAndMode reports the file type and its permission bits, so only the owner may
            // read and write a saved image.
            EXPECT_EQ(testing_support::fileKindAndMode(path), "regular 0600");
        }
    }
    // A null image, an empty path and a missing directory each give false.
    EXPECT_FALSE(saveImage(nullptr, dir + "/h.png"));
    EXPECT_FALSE(saveImage(image, QString()));
    EXPECT_FALSE(saveImage(image, dir + "/no/such/folder/i.png")); // a failed write is reported
    EXPECT_FALSE(QFileInfo::exists(dir + "/no/such/folder/i.png"));
}

TEST(ImageCategory, ResizeCropAndColour)
{
    const auto colour = UIImageColorful::imageWithColor(QColor(255, 0, 0));
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->size(), QSizeF(1, 1));

    QImage pixels(40, 20, QImage::Format_ARGB32);
    pixels.fill(Qt::white);
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            pixels.setPixelColor(x, y, Qt::blue);
    // At scale 2 the 40 x 20 bitmap is 20 x 10 points, and it is blue from pixel column 20
    // onwards.
    const auto image = plat::Image::fromQImage(pixels, 2.0); // 20 x 10 points

    // The target size is in pixels at scale 1, and the aspect ratio is not kept. Here 40 x 20 is
    // stretched to 10 x 30, so column 8 maps back to about source column 32, which is in the blue
    // half.
    const auto resized = resizeToSize(image, QSizeF(10, 30));
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->scale(), 1.0);
    EXPECT_EQ(resized->pixels().size(), QSize(10, 30));
    EXPECT_EQ(resized->pixels().pixelColor(8, 15), QColor(Qt::blue));
    // Zero, negative, huge and NaN sizes each give a null result.
    for (QSizeF bad : {QSizeF(0, 10), QSizeF(10, -1), QSizeF(1e9, 1e9), QSizeF(qQNaN(), 5)}) {
        SCOPED_TRACE(bad.width());
        EXPECT_FALSE(resizeToSize(image, bad));
    }

    // The rectangle is in bitmap pixels, not points, and covers columns 15 to 24. Cut column 2 is
    // source column 17, which is white, and cut column 7 is source column 22, which is blue.
    const auto cut = cutImageInRect(image, QRectF(15, 5, 10, 10)); // bitmap pixels
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->scale(), 1.0);
    EXPECT_EQ(cut->pixels().size(), QSize(10, 10));
    EXPECT_EQ(cut->pixels().pixelColor(2, 2), QColor(Qt::white));
    EXPECT_EQ(cut->pixels().pixelColor(7, 2), QColor(Qt::blue));
    // The source is 40 x 20, so the rectangle at (30, 10) clips to columns 30 to 39 and rows 10 to
    // 19.
    EXPECT_EQ(cutImageInRect(image, QRectF(30, 10, 50, 50))->pixels().size(), QSize(10, 10)); // clipped
    // An empty rectangle and one wholly outside the bitmap both give null.
    EXPECT_FALSE(cutImageInRect(image, QRectF()));
    EXPECT_FALSE(cutImageInRect(image, QRectF(100, 100, 5, 5)));
}

TEST(ImageCategory, CapturesTheViewAsPlacedAndTransformed)
{
    auto parent = plat::View::make(QRectF(0, 0, 100, 100));
    auto view = plat::View::make(QRectF(10, 20, 40, 20));
    view->setBackgroundColor(plat::Color::rgb(255, 0, 0));
    view->setOpaque(false);
    parent->addSubview(view);

    // The rectangle is in the superview's points, where the view spans x 10 to 50 and y 20 to 40.
    // The shot has two pixels per point, so every pixel coordinate below is doubled.
    auto shot = captureImageFromView(view, QRectF(0, 0, 60, 60));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->size(), QSizeF(60, 60));
    EXPECT_EQ(shot->pixels().size(), QSize(120, 120));
    EXPECT_EQ(shot->pixels().pixelColor(2 * 30, 2 * 30), QColor(255, 0, 0)); // inside the view
    EXPECT_EQ(shot->pixels().pixelColor(2 * 5, 2 * 5).alpha(), 0);           // outside it

    // Turned a quarter: 20 wide and 40 tall about the same centre (30, 30).
    view->setTransform(plat::transformMakeRotation(M_PI / 2));
    // Rotated about (30, 30), the view now spans x 20 to 40 and y 10 to 50, so (30, 14) is covered
    // and (14, 30) is not.
    shot = captureImageFromView(view, QRectF(0, 0, 60, 60));
    EXPECT_EQ(shot->pixels().pixelColor(2 * 30, 2 * 14), QColor(255, 0, 0));
    EXPECT_EQ(shot->pixels().pixelColor(2 * 14, 2 * 30).alpha(), 0);

    // The rectangle's origin selects what is seen.
    view->setTransform(QTransform());
    // Shot point (5, 5) is superview point (45, 35), inside the view. Shot point (15, 15) is (55,
    // 45), past its right edge.
    shot = captureImageFromView(view, QRectF(40, 30, 20, 20));
    EXPECT_EQ(shot->pixels().pixelColor(2 * 5, 2 * 5), QColor(255, 0, 0));
    EXPECT_EQ(shot->pixels().pixelColor(2 * 15, 2 * 15).alpha(), 0);

    // A null view and a zero-width rectangle both give null.
    EXPECT_FALSE(captureImageFromView(nullptr, QRectF(0, 0, 10, 10)));
    EXPECT_FALSE(captureImageFromView(view, QRectF(0, 0, 0, 10)));
}
