#include "platform/net/ImageLoader.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using plat::ImageLoader;
using plat::ImagePtr;
using sample::Reply;

namespace {

QByteArray png(QColor color, int side = 10)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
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
    auto token = loader.load(url("slow-lone.png"), [&](const ImagePtr &i) { lone(i); });
    ASSERT_TRUE(server.waitForRequests(server->requests().size() + 1));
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
    const qint64 one = a->pixels().sizeInBytes();
    loader.setMemoryLimit(2 * one);
    fetch("b.png");
    EXPECT_TRUE(loader.cachedImage(QUrl(url("a.png")))); // a is now the most recent
    fetch("c.png");
    EXPECT_EQ(loader.cachedCount(), 2);
    EXPECT_EQ(loader.memoryCost(), 2 * one);
    EXPECT_TRUE(loader.cachedImage(QUrl(url("a.png"))));
    EXPECT_FALSE(loader.cachedImage(QUrl(url("b.png"))));
    EXPECT_TRUE(loader.cachedImage(QUrl(url("c.png"))));

    loader.setMemoryLimit(one); // c was looked at last
    EXPECT_EQ(loader.cachedCount(), 1);
    EXPECT_TRUE(loader.cachedImage(QUrl(url("c.png"))));
    loader.setMemoryLimit(one - 1); // too big to keep at all
    EXPECT_EQ(loader.cachedCount(), 0);
    fetch("d.png");
    EXPECT_EQ(loader.cachedCount(), 0);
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
