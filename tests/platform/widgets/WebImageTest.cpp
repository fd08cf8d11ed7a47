#include "platform/net/ImageLoader.h"
#include "platform/view/ImageView.h"
#include "platform/view/Window.h"
#include "platform/widgets/ImageViewer.h"
#include "platform/widgets/WebImage.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace plat;
using sample::Reply;
using testing_support::spin;

namespace {

QByteArray png(QColor colour)
{
    return testing_support::pngOf(8, 8, colour);
}

QColor colourOf(const ImagePtr &image)
{
    return image ? image->pixels().pixelColor(0, 0) : QColor();
}

// Draws the views once, as the screen would: a picture is made when its view is first drawn.
template <typename... Views>
void draw(const Views &...views)
{
    (views->renderToImage(1.0), ...);
}

// "/img/red.png" answers after 400 ms, "/img/blue.png" at once, anything else is missing.
class WebImageTest : public ::testing::Test {
protected:
    testing_support::TestServer server;
    ImagePtr placeholder = Image::imageWithColor(Qt::gray, QSizeF(4, 4));

    WebImageTest()
    {
        server->setFileHandler([](const sample::Request &r) {
            if (r.path == "/img/red.png") {
                Reply reply = Reply::raw(png(Qt::red), "image/png");
                reply.delayMs = 400;
                return reply;
            }
            if (r.path == "/img/blue.png")
                return Reply::raw(png(Qt::blue), "image/png");
            return Reply::raw("missing", "text/plain", 404);
        });
        ImageLoader::shared().setTimeoutInterval(3.0);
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

} // namespace

TEST_F(WebImageTest, PlaceholderFirstThenThePictureThenFromMemory)
{
    auto view = std::make_shared<ImageView>(QRectF(0, 0, 40, 40));
    setImageWithURL(*view, url("blue.png"), placeholder);
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_EQ(imageURL(*view), url("blue.png"));
    draw(view);
    ASSERT_TRUE(waitUntil([&] { return view->image() != placeholder; }));
    EXPECT_EQ(colourOf(view->image()), QColor(Qt::blue));

    // In memory at that size: shown at once, no placeholder, no request.
    auto other = std::make_shared<ImageView>(QRectF(0, 0, 40, 40));
    setImageWithURL(*other, url("blue.png"), placeholder);
    EXPECT_EQ(other->image(), view->image());
    EXPECT_EQ(requestsFor("blue.png"), 1u);

    // A picture that does not load leaves the placeholder.
    setImageWithURL(*other, url("none.png"), placeholder);
    EXPECT_EQ(other->image(), placeholder);
    draw(other);
    ASSERT_TRUE(server.waitForRequests(2));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(other->image(), placeholder);

    // An empty address shows the placeholder and asks for nothing.
    const std::size_t before = server->requests().size();
    setImageWithURL(*other, QString(), placeholder);
    EXPECT_EQ(other->image(), placeholder);
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(server->requests().size(), before);
}

// A view reused for another URL never shows the first URL's picture, even when that picture
// arrives later (another view still waits for it, so the download completes).
TEST_F(WebImageTest, ReusedViewNeverShowsTheOldPicture)
{
    auto reused = std::make_shared<ImageView>();
    auto witness = std::make_shared<ImageView>();
    setImageWithURL(*reused, url("red.png"), placeholder);
    setImageWithURL(*witness, url("red.png"), placeholder);
    setImageWithURL(*reused, url("blue.png"), placeholder);
    EXPECT_EQ(reused->image(), placeholder);
    draw(reused, witness);
    ASSERT_TRUE(waitUntil([&] { return colourOf(reused->image()) == QColor(Qt::blue); }));
    ASSERT_TRUE(waitUntil([&] { return colourOf(witness->image()) == QColor(Qt::red); }));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(colourOf(reused->image()), QColor(Qt::blue));

    // Reused for a picture in memory while the old one is still coming.
    auto cell = std::make_shared<ImageView>();
    ImageLoader::shared().clearMemory();
    setImageWithURL(*cell, url("red.png"), placeholder);
    setImageWithURL(*cell, url("blue.png"), placeholder);
    draw(cell);
    ASSERT_TRUE(waitUntil([&] { return colourOf(cell->image()) == QColor(Qt::blue); }));
    setImageWithURL(*cell, url("red.png"), placeholder);
    draw(cell);
    cancelImageLoad(*cell);
    cell->setImage(nullptr);
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(cell->image(), nullptr);
}

// A picture on its way is never stopped and asked again: not when a view (a reloaded row) is
// given the same address again, nor when a new view asks for the address of one that went.
TEST_F(WebImageTest, APictureOnItsWayIsDownloadedOnce)
{
    auto row = std::make_shared<ImageView>();
    setImageWithURL(*row, url("red.png"), placeholder);
    ASSERT_TRUE(server.waitForRequests(1));
    setImageWithURL(*row, url("red.png"), placeholder);
    {
        auto gone = std::make_shared<ImageView>();
        setImageWithURL(*gone, url("red.png"), placeholder);
    }
    auto fresh = std::make_shared<ImageView>();
    for (int i = 0; i < 100; ++i) // views that come and go meanwhile
        setImageWithURL(*std::make_shared<ImageView>(), QString(), placeholder);
    setImageWithURL(*fresh, url("red.png"), placeholder);
    draw(row, fresh);
    ASSERT_TRUE(waitUntil([&] { return colourOf(row->image()) == QColor(Qt::red); }));
    ASSERT_TRUE(waitUntil([&] { return colourOf(fresh->image()) == QColor(Qt::red); }));
    EXPECT_EQ(requestsFor("red.png"), 1u);
}

// A view that goes away gets nothing (and nothing touches it); a view not held by a shared
// pointer gets only a picture in memory.
TEST_F(WebImageTest, GoneAndUnsharedViews)
{
    std::weak_ptr<ImageView> weak;
    {
        auto view = std::make_shared<ImageView>();
        weak = view;
        setImageWithURL(*view, url("red.png"), placeholder);
    }
    EXPECT_TRUE(weak.expired());
    auto later = std::make_shared<ImageView>();
    setImageWithURL(*later, url("red.png"), placeholder);
    draw(later);
    ASSERT_TRUE(waitUntil([&] { return colourOf(later->image()) == QColor(Qt::red); }));

    ImageView plain;
    setImageWithURL(plain, url("red.png"), placeholder);
    EXPECT_EQ(colourOf(plain.image()), QColor(Qt::red));
    setImageWithURL(plain, url("blue.png"), placeholder);
    EXPECT_EQ(plain.image(), placeholder);
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(plain.image(), placeholder);
}

// A view's picture is kept at the view's size times the screen's scale, fitted as the view
// draws it; laid out at a new size, the view gets a picture of that size, from the one download.
TEST_F(WebImageTest, AViewGetsThePictureAtItsSizeAndANewSizeItsOwn)
{
    const double scale = Window::screenScale();
    auto view = std::make_shared<ImageView>(QRectF(0, 0, 6, 4));
    setImageWithURL(*view, url("blue.png"), placeholder);
    draw(view);
    ASSERT_TRUE(waitUntil([&] { return view->image() != placeholder; }));
    EXPECT_EQ(view->image()->pixels().size(), (QSizeF(6, 4) * scale).toSize());
    EXPECT_EQ(view->image()->size(), QSizeF(6, 4));
    EXPECT_EQ(colourOf(view->image()), QColor(Qt::blue));

    const ImagePtr small = view->image();
    view->setFrame(QRectF(0, 0, 12, 12));
    view->layoutIfNeeded();
    ASSERT_TRUE(waitUntil([&] { return view->image() != small; }));
    EXPECT_EQ(view->image()->size(), QSizeF(12, 12));

    auto fitted = std::make_shared<ImageView>(QRectF(0, 0, 20, 10));
    fitted->setContentMode(ContentMode::ScaleAspectFit);
    setImageWithURL(*fitted, url("blue.png"), placeholder);
    draw(fitted);
    ASSERT_TRUE(waitUntil([&] { return fitted->image() != placeholder; }));
    EXPECT_EQ(fitted->image()->size(), QSizeF(10, 10));
    EXPECT_EQ(requestsFor("blue.png"), 1u);
}

// A view that goes (with its screen) ends its picture's transfer unless another live view waits
// for the same address; the reply that would have come runs nothing of it.
TEST_F(WebImageTest, AViewThatGoesEndsItsTransfer)
{
    ImageLoader &loader = ImageLoader::shared();
    loader.clearMemory();
    auto screen = std::make_shared<View>(QRectF(0, 0, 40, 40));
    auto picture = std::make_shared<ImageView>(QRectF(0, 0, 8, 8));
    screen->addSubview(picture);
    setImageWithURL(*picture, url("red.png"), placeholder);
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(loader.downloadCount(), 1);
    picture.reset();
    screen.reset();
    EXPECT_EQ(loader.downloadCount(), 0);
    ASSERT_TRUE(waitPastDelay(0.4)); // past the reply's time
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(loader.memoryCost(), 0);
    EXPECT_EQ(loader.downloadCount(), 0);

    // Another view still waits: the transfer goes on for it.
    auto stays = std::make_shared<ImageView>(QRectF(0, 0, 8, 8));
    {
        auto goes = std::make_shared<ImageView>(QRectF(0, 0, 8, 8));
        setImageWithURL(*goes, url("red.png"), placeholder);
        setImageWithURL(*stays, url("red.png"), placeholder);
        draw(goes, stays);
    }
    EXPECT_EQ(loader.downloadCount(), 1);
    ASSERT_TRUE(waitUntil([&] { return colourOf(stays->image()) == QColor(Qt::red); }));
    EXPECT_EQ(requestsFor("red.png"), 2u);
}

// A view's bytes come at once, its picture only once it is drawn: a view never seen (a row below
// the screen's edge) costs no pixels, and its first drawing asks at its size from the bytes in
// memory, with no second download.
TEST_F(WebImageTest, APictureIsMadeWhenItsViewIsFirstDrawn)
{
    ImageLoader &loader = ImageLoader::shared();
    loader.clearMemory();
    auto seen = std::make_shared<ImageView>(QRectF(0, 0, 6, 4));
    auto unseen = std::make_shared<ImageView>(QRectF(0, 0, 6, 4));
    setImageWithURL(*seen, url("blue.png"), placeholder);
    setImageWithURL(*unseen, url("red.png"), placeholder);
    ASSERT_TRUE(waitUntil([&] { return loader.downloadCount() == 0; }));
    EXPECT_EQ(loader.cachedCount(), 0);
    EXPECT_EQ(seen->image(), placeholder);
    EXPECT_EQ(unseen->image(), placeholder);

    draw(seen);
    ASSERT_TRUE(waitUntil([&] { return colourOf(seen->image()) == QColor(Qt::blue); }));
    EXPECT_EQ(seen->image()->size(), QSizeF(6, 4));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(loader.cachedCount(), 1);
    EXPECT_EQ(unseen->image(), placeholder);
    EXPECT_EQ(requestsFor("blue.png"), 1u);
    EXPECT_EQ(requestsFor("red.png"), 1u);

    // Drawn before its bytes are in: the one download serves it.
    loader.clearMemory();
    auto early = std::make_shared<ImageView>(QRectF(0, 0, 6, 4));
    setImageWithURL(*early, url("red.png"), placeholder);
    draw(early);
    ASSERT_TRUE(waitUntil([&] { return colourOf(early->image()) == QColor(Qt::red); }));
    EXPECT_EQ(requestsFor("red.png"), 2u);

    // A picture in memory at the view's size is drawn in the same paint.
    auto again = std::make_shared<ImageView>(QRectF(0, 0, 6, 4));
    setImageWithURL(*again, url("red.png"), placeholder);
    EXPECT_EQ(again->image(), early->image());
}

// The viewer's pages load their URLs with the placeholder meanwhile.
TEST_F(WebImageTest, ImageViewerLoadsItsPages)
{
    auto window = std::make_shared<Window>();
    auto viewer = ImageViewer::show({ImageViewer::Item::fromURL(url("blue.png"), placeholder),
                                     ImageViewer::Item::fromURL(url("red.png"), placeholder),
                                     ImageViewer::Item::fromURL(url("none.png"), placeholder)},
                                    0, window);
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->imageViewAt(0)->image(), placeholder);
    ASSERT_TRUE(waitUntil([&] { return colourOf(viewer->imageViewAt(0)->image()) == QColor(Qt::blue); }));
    ASSERT_TRUE(waitUntil([&] { return colourOf(viewer->imageViewAt(1)->image()) == QColor(Qt::red); }));
    EXPECT_EQ(requestsFor("none.png"), 0u); // two pages away: not yet
    viewer->setCurrentIndex(2, false);
    ASSERT_TRUE(waitUntil([&] { return requestsFor("none.png") == 1; }));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(viewer->imageViewAt(2)->image(), placeholder);
}
