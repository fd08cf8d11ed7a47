#include "platform/core/UserDefaults.h"
#include "platform/device/PhotoLibrary.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace plat;

namespace {

class PhotoLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = testing_support::appRoot() + "/Pictures";
        QDir().mkpath(folder);
        UserDefaults::standardUserDefaults().setObject(folder, "photos/folder");
    }

    void write(const QString &name, QSize size, int minutesAgo, const char *format)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        const QString path = folder + "/" + name;
        ASSERT_TRUE(image.save(path, format));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(now.addSecs(-60 * minutesAgo), QFileDevice::FileModificationTime);
    }

    std::shared_ptr<PhotoGroup> enumerate()
    {
        std::shared_ptr<PhotoGroup> group;
        PhotoLibrary().enumerateSavedPhotos([&](std::shared_ptr<PhotoGroup> g) { group = std::move(g); },
                                            [](const DeviceError &e) { ADD_FAILURE() << e.localizedDescription.toStdString(); });
        EXPECT_TRUE(waitUntil([&] { return group != nullptr; }));
        return group;
    }

    QString folder;
    const QDateTime now = QDateTime::currentDateTime();
};

} // namespace

TEST_F(PhotoLibraryTest, ListsEachPhotoOnceNewestFirstWithSquareThumbnails)
{
    write("a.png", {640, 480}, 30, "PNG");
    write("b.jpg", {100, 400}, 10, "JPG");
    write("c.JPEG", {2000, 1000}, 20, "JPG");
    write("d.png", {50, 50}, 10, "PNG"); // same time as b.jpg: by name after it
    QFile::link(folder + "/a.png", folder + "/link.png"); // the same photo again
    QFile notes(folder + "/notes.txt");
    notes.open(QIODevice::WriteOnly);
    notes.write("not a photo");
    QFile broken(folder + "/broken.jpg");
    broken.open(QIODevice::WriteOnly);
    broken.write("not a jpeg either"); // left out: it does not decode
    broken.close();

    const auto group = enumerate();
    ASSERT_TRUE(group);
    QStringList names;
    for (const auto &asset : group->assets()) {
        names << QFileInfo(asset->path()).fileName();
        EXPECT_EQ(asset->thumbnail().size(), QSize(PhotoAsset::kThumbnailSize, PhotoAsset::kThumbnailSize))
            << asset->path().toStdString();
    }
    EXPECT_EQ(names, QStringList({"b.jpg", "d.png", "c.JPEG", "a.png"}));
    EXPECT_EQ(group->numberOfAssets(), 4);
    EXPECT_EQ(group->assets()[2]->fullImage().size(), QSize(2000, 1000));
}

TEST_F(PhotoLibraryTest, SavedImagesJoinTheLibraryAndAreFoundByAddress)
{
    EXPECT_EQ(enumerate()->numberOfAssets(), 0);
    QDir(folder).removeRecursively();
    EXPECT_EQ(enumerate()->numberOfAssets(), 0) << "a missing folder is an empty library";

    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::red);
    std::vector<QUrl> saved;
    PhotoLibrary library;
    for (int i = 0; i < 2; ++i)
        library.writeImageToSavedPhotosAlbum(picture, [&](const QUrl &url, const DeviceError &error) {
            EXPECT_TRUE(error.isNull());
            saved.push_back(url);
        });
    ASSERT_TRUE(waitUntil([&] { return saved.size() == 2; }));
    EXPECT_NE(saved[0], saved[1]);
    EXPECT_EQ(testing_support::fileKindAndMode(saved[0].toLocalFile()), "regular 0600");
    EXPECT_EQ(enumerate()->numberOfAssets(), 2);

    std::shared_ptr<PhotoAsset> found;
    bool answered = false;
    library.assetForURL(saved[0], [&](std::shared_ptr<PhotoAsset> a) {
        found = a;
        answered = true;
    });
    ASSERT_TRUE(waitUntil([&] { return answered; }));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->url(), saved[0]);
    EXPECT_EQ(found->fullImage().size(), QSize(300, 200));

    // Outside the library, or gone: no asset.
    const QString outside = testing_support::appRoot() + "/elsewhere.png";
    picture.save(outside);
    QFile::remove(saved[1].toLocalFile());
    for (const QUrl &url : {QUrl::fromLocalFile(outside), saved[1], QUrl("https://example.com/a.png")}) {
        answered = false;
        found = nullptr;
        library.assetForURL(url, [&](std::shared_ptr<PhotoAsset> a) {
            found = a;
            answered = true;
        });
        ASSERT_TRUE(waitUntil([&] { return answered; }));
        EXPECT_FALSE(found) << url.toString().toStdString();
    }

    DeviceError error;
    library.writeImageToSavedPhotosAlbum(QImage(), [&](const QUrl &, const DeviceError &e) { error = e; });
    ASSERT_TRUE(waitUntil([&] { return !error.isNull(); }));
}

// Palette pictures (two and sixteen colours, with and without transparency) keep their colours in
// the thumbnail and the full picture, as RGB pictures do.
TEST_F(PhotoLibraryTest, PalettePicturesKeepTheirColours)
{
    struct Case {
        const char *name;
        QImage::Format format;
        int colours;
        QSize size;
    } cases[] = {{"mono.png", QImage::Format_Mono, 2, {400, 300}},
                 {"mono-small.png", QImage::Format_Mono, 2, {120, 90}},
                 {"mono-large.png", QImage::Format_Mono, 2, {1001, 777}},
                 {"indexed.png", QImage::Format_Indexed8, 2, {640, 480}},
                 {"sixteen.png", QImage::Format_Indexed8, 16, {333, 222}}};
    for (const Case &c : cases) {
        QImage image(c.size, c.format);
        QList<QRgb> table;
        table << qRgb(200, 30, 30) << qRgb(30, 30, 200);
        while (table.size() < c.colours)
            table << qRgb(10 * table.size(), 10, 10);
        image.setColorTable(table);
        // Left half the first colour, right half the second.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, x < image.width() / 2 ? 0 : 1);
        ASSERT_TRUE(image.save(folder + "/" + c.name, "PNG"));
    }
    const auto group = enumerate();
    ASSERT_TRUE(group);
    ASSERT_EQ(group->numberOfAssets(), 5);
    for (const auto &asset : group->assets()) {
        SCOPED_TRACE(asset->path().toStdString());
        const QImage thumb = asset->thumbnail();
        ASSERT_EQ(thumb.size(), QSize(PhotoAsset::kThumbnailSize, PhotoAsset::kThumbnailSize));
        const QImage full = asset->fullImage();
        for (const QImage &picture : {thumb, full}) {
            const int w = picture.width(), h = picture.height();
            for (int y : {2, h / 2, h - 3}) {
                EXPECT_EQ(QColor(picture.pixel(3, y)), QColor(200, 30, 30));
                EXPECT_EQ(QColor(picture.pixel(w / 4, y)), QColor(200, 30, 30));
                EXPECT_EQ(QColor(picture.pixel(w * 3 / 4, y)), QColor(30, 30, 200));
                EXPECT_EQ(QColor(picture.pixel(w - 4, y)), QColor(30, 30, 200));
            }
        }
    }
}
