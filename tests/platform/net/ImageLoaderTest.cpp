#include "platform/core/NotificationCenter.h"
#include "platform/net/ImageLoader.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"

#include <QImage>

#include <algorithm>

#include <gtest/gtest.h>

using plat::ImageLoader;
using plat::ImagePtr;
using sample::Reply;

namespace {

QByteArray png(QColor color, int side = 10)
{
    return testing_support::pngOf(side, side, color);
}

// Pictures under /img/: "<name>.png" in red, "slow-*" after 150 ms, "bad.png" is not a picture.
class ImageLoaderTest : public ::testing::Test {
protected:
    testing_support::TestServer server;
    ImageLoader loader;

    ImageLoaderTest()
    {
        server->setFileHandler([](const sample::Request &r) {
            if (r.path == "/img/bad.png")
                return Reply::raw("GIF89a but not really", "image/png");
            if (!r.path.startsWith("/img/"))
                return Reply::raw("missing", "text/plain", 404);
            Reply reply = Reply::raw(png(Qt::red), "image/png");
            if (r.path.startsWith("/img/slow-"))
                reply.delayMs = 150;
            return reply;
        });
        loader.setTimeoutInterval(2.0);
    }

    QString url(const QString &name) const { return server.baseUrl() + "img/" + name; }
    std::size_t requestsFor(const QString &name)
    {
        std::size_t n = 0;
        for (const auto &r : server->requests())
            n += r.path == "/img/" + name;
        return n;
    }
};

struct Received {
    int calls = 0;
    ImagePtr image;
    void operator()(const ImagePtr &i) { ++calls, image = i; }
};

TEST_F(ImageLoaderTest, OneDownloadServesEveryCallerAndThenTheMemory)
{
    Received a, b, c;
    loader.load(url("slow-1.png"), [&](const ImagePtr &i) { a(i); });
    loader.load(url("slow-1.png"), [&](const ImagePtr &i) { b(i); });
    loader.load(url("slow-1.png"), [&](const ImagePtr &i) { c(i); });
    EXPECT_EQ(loader.downloadCount(), 1);
    ASSERT_TRUE(waitUntil([&] { return a.calls && b.calls && c.calls; }));
    ASSERT_TRUE(a.image);
    EXPECT_EQ(a.image->pixels().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(a.image->size(), QSizeF(10, 10));
    EXPECT_EQ(a.image, b.image);
    EXPECT_EQ(a.image, c.image);
    EXPECT_EQ(requestsFor("slow-1.png"), 1u);

    // In memory: answered before load returns, without a request.
    Received again;
    auto token = loader.load(url("slow-1.png"), [&](const ImagePtr &i) { again(i); });
    EXPECT_EQ(again.calls, 1);
    EXPECT_EQ(again.image, a.image);
    EXPECT_TRUE(token->isFinished());
    EXPECT_EQ(loader.cachedImage(QUrl(url("slow-1.png"))), a.image);
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(requestsFor("slow-1.png"), 1u);

    loader.clearMemory();
    EXPECT_FALSE(loader.cachedImage(QUrl(url("slow-1.png"))));
    EXPECT_EQ(loader.memoryCost(), 0);
}

TEST_F(ImageLoaderTest, CancelledTokensNeverCallBack)
{
    // A reused view: its old URL is cancelled, the new one shows.
    Received old, fresh, sharing;
    auto oldToken = loader.load(url("slow-old.png"), [&](const ImagePtr &i) { old(i); });
    auto shared = loader.load(url("slow-old.png"), [&](const ImagePtr &i) { sharing(i); });
    oldToken->cancel();
    EXPECT_TRUE(oldToken->isCancelled());
    loader.load(url("slow-new.png"), [&](const ImagePtr &i) { fresh(i); });
    ASSERT_TRUE(waitUntil([&] { return fresh.calls && sharing.calls; }));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(old.calls, 0);
    EXPECT_TRUE(sharing.image); // the other caller of that URL still gets it

    // The only caller gone: the download stops.
    Received lone;
    const std::size_t asked = server->requests().size();
    auto token = loader.load(url("slow-lone.png"), [&](const ImagePtr &i) { lone(i); });
    ASSERT_TRUE(server.waitForRequests(asked + 1));
    token->cancel();
    EXPECT_EQ(loader.downloadCount(), 0);
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(lone.calls, 0);

    // A loader that goes away calls nobody.
    Received orphan;
    {
        ImageLoader shortLived;
        shortLived.load(url("slow-orphan.png"), [&](const ImagePtr &i) { orphan(i); });
    }
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(orphan.calls, 0);
}

TEST_F(ImageLoaderTest, BadPicturesFailCleanlyAndAreNotCached)
{
    for (const QString &u : {url("bad.png"), server.baseUrl() + "missing.png", QString(""), QString("not a url"),
                             QString("file:///etc/passwd")}) {
        SCOPED_TRACE(u.toStdString());
        Received r;
        loader.load(u, [&](const ImagePtr &i) { r(i); });
        EXPECT_EQ(r.calls, 0); // never called back before load returns
        ASSERT_TRUE(waitUntil([&] { return r.calls == 1; }));
        EXPECT_FALSE(r.image);
    }
    EXPECT_EQ(loader.cachedCount(), 0);
    Received retry;
    loader.load(url("bad.png"), [&](const ImagePtr &i) { retry(i); });
    ASSERT_TRUE(waitUntil([&] { return retry.calls == 1; }));
    EXPECT_EQ(requestsFor("bad.png"), 2u);
}

// The bound counts the downloaded bytes and the pictures at their sizes; least recently used
// go first, and a picture's bytes stay while one of its sizes is used.
TEST_F(ImageLoaderTest, MemoryBoundEvictsLeastRecentlyUsed)
{
    auto fetch = [&](const QString &name) {
        Received r;
        loader.load(url(name), [&](const ImagePtr &i) { r(i); });
        EXPECT_TRUE(waitUntil([&] { return r.calls == 1; }));
        return r.image;
    };
    ImagePtr a = fetch("a.png");
    ASSERT_TRUE(a);
    const qint64 one = loader.memoryCost(); // a picture and its bytes
    EXPECT_EQ(one, a->pixels().sizeInBytes() + png(Qt::red).size());
    loader.setMemoryLimit(2 * one);
    fetch("b.png");
    EXPECT_TRUE(loader.cachedImage(QUrl(url("a.png")))); // a is now the most recent
    fetch("a.png");
    fetch("c.png");
    EXPECT_EQ(loader.cachedCount(), 2);
    EXPECT_EQ(loader.memoryCost(), 2 * one);
    EXPECT_TRUE(loader.cachedImage(QUrl(url("a.png"))));
    EXPECT_FALSE(loader.cachedImage(QUrl(url("b.png"))));
    EXPECT_TRUE(loader.cachedImage(QUrl(url("c.png"))));
    EXPECT_EQ(requestsFor("a.png"), 1u);

    loader.setMemoryLimit(one); // c was looked at last
    EXPECT_EQ(loader.cachedCount(), 1);
    EXPECT_LE(loader.memoryCost(), one);
    EXPECT_TRUE(loader.cachedImage(QUrl(url("c.png"))));
    loader.setMemoryLimit(png(Qt::red).size() - 1); // too big to keep at all
    EXPECT_EQ(loader.cachedCount(), 0);
    EXPECT_EQ(loader.memoryCost(), 0);
    EXPECT_TRUE(fetch("d.png"));
    EXPECT_EQ(loader.memoryCost(), 0);
}

// Each caller gets the picture at the size it draws it (times the screen's scale), decoded after
// the load returns; every size comes from one download, a size asked later from the bytes in
// memory, and the same size is the same picture.
TEST_F(ImageLoaderTest, PicturesAreKeptAtTheSizeTheyAreDrawn)
{
    QImage wide(100, 50, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    for (int x = 0; x < 25; ++x) // red at the left quarter: a cut cover loses it
        for (int y = 0; y < 50; ++y)
            wide.setPixelColor(x, y, Qt::red);
    const QByteArray bytes = testing_support::pngOf(wide);
    server->setFileHandler([bytes](const sample::Request &) {
        Reply reply = Reply::raw(bytes, "image/png");
        reply.delayMs = 100;
        return reply;
    });
    using Mode = plat::ImageFit::Mode;
    struct Case {
        plat::ImageFit fit;
        QSize pixels;
        QSizeF points;
        QColor left;
    };
    const Case cases[] = {
        {{QSizeF(40, 20), 1, Mode::Stretch}, QSize(40, 20), QSizeF(40, 20), Qt::red},
        {{QSizeF(20, 10), 2, Mode::Stretch}, QSize(40, 20), QSizeF(20, 10), Qt::red},
        {{QSizeF(30, 30), 1, Mode::Stretch}, QSize(30, 30), QSizeF(30, 30), Qt::red},
        {{QSizeF(40, 40), 1, Mode::Inside}, QSize(40, 20), QSizeF(40, 20), Qt::red},
        {{QSizeF(40, 40), 1, Mode::Cover}, QSize(40, 40), QSizeF(40, 40), Qt::blue},
        {{}, QSize(100, 50), QSizeF(100, 50), Qt::red},
    };
    std::vector<Received> got(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        loader.load(QUrl(url("wide.png")), cases[i].fit, [&, i](const ImagePtr &image) { got[i](image); });
    for (const auto &r : got)
        EXPECT_EQ(r.calls, 0);
    ASSERT_TRUE(waitUntil([&] { return std::all_of(got.begin(), got.end(), [](auto &r) { return r.calls == 1; }); }));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(got[i].image);
        EXPECT_EQ(got[i].image->pixels().size(), cases[i].pixels);
        EXPECT_EQ(got[i].image->size(), cases[i].points);
        EXPECT_EQ(got[i].image->pixels().devicePixelRatio(), cases[i].fit.isFull() ? 1.0 : cases[i].fit.scale);
        EXPECT_EQ(got[i].image->pixels().pixelColor(1, cases[i].pixels.height() / 2), cases[i].left);
    }
    EXPECT_EQ(requestsFor("wide.png"), 1u);
    EXPECT_EQ(loader.cachedCount(), int(std::size(cases)));

    // The same size again: the same picture, at once.
    Received again;
    loader.load(QUrl(url("wide.png")), cases[0].fit, [&](const ImagePtr &i) { again(i); });
    EXPECT_EQ(again.calls, 1);
    EXPECT_EQ(again.image, got[0].image);
    // A new size: decoded again from the bytes in memory, no download.
    Received resized;
    loader.load(QUrl(url("wide.png")), plat::ImageFit{QSizeF(10, 5), 1, Mode::Stretch},
                [&](const ImagePtr &i) { resized(i); });
    EXPECT_EQ(resized.calls, 0);
    ASSERT_TRUE(waitUntil([&] { return resized.calls == 1; }));
    ASSERT_TRUE(resized.image);
    EXPECT_EQ(resized.image->pixels().size(), QSize(10, 5));
    EXPECT_EQ(requestsFor("wide.png"), 1u);
}

// A memory warning empties the memory: pictures and bytes; the next ask downloads again.
TEST_F(ImageLoaderTest, MemoryWarningEmptiesTheMemory)
{
    const plat::ImageFit small{QSizeF(4, 4), 1, plat::ImageFit::Mode::Stretch};
    Received r;
    loader.load(QUrl(url("a.png")), small, [&](const ImagePtr &i) { r(i); });
    ASSERT_TRUE(waitUntil([&] { return r.calls == 1; }));
    ASSERT_GT(loader.memoryCost(), 0);
    plat::NotificationCenter::defaultCenter().postNotificationName(plat::ApplicationDidReceiveMemoryWarningNotification);
    EXPECT_EQ(loader.cachedCount(), 0);
    EXPECT_EQ(loader.memoryCost(), 0);
    EXPECT_FALSE(loader.cachedImage(QUrl(url("a.png")), small));
    Received again;
    loader.load(QUrl(url("a.png")), plat::ImageFit{QSizeF(8, 8), 1, plat::ImageFit::Mode::Stretch},
                [&](const ImagePtr &i) { again(i); });
    ASSERT_TRUE(waitUntil([&] { return again.calls == 1; }));
    EXPECT_EQ(requestsFor("a.png"), 2u);
}

} // namespace

TEST_F(ImageLoaderTest, PicturesPastTheSizeBoundFail)
{
    EXPECT_EQ(loader.maximumPictureBytes(), ImageLoader::kDefaultMaximumPictureBytes);
    const QByteArray picture = png(Qt::green, 300);
    loader.setMaximumPictureBytes(picture.size());
    server->setFileHandler([picture](const sample::Request &r) {
        if (r.path == "/img/endless.png")
            return Reply::endless("image/png");
        return Reply::raw(r.path == "/img/fits.png" ? picture : picture + "trailing", "image/png");
    });
    const std::pair<const char *, bool> cases[] = {{"fits.png", true}, {"longer.png", false}, {"endless.png", false}};
    for (const auto &[name, shown] : cases) {
        SCOPED_TRACE(name);
        Received r;
        loader.load(url(name), [&](const ImagePtr &i) { r(i); });
        ASSERT_TRUE(waitUntil([&] { return r.calls == 1; }));
        EXPECT_EQ(bool(r.image), shown);
    }
    EXPECT_EQ(loader.cachedCount(), 1);
}
