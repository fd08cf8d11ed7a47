/*
 * Tests the review widgets against a local test server and a visible window: the picture wall that
 * lays remote pictures out four to a row and reports taps to a zoom delegate, the centred
 * add-picture tile, the five-star rating view with its display, drag and delegate reporting, and
 * the comment cell's fixed layout. Small recording delegates count or store each callback, and
 * their responds flags make the widget see a delegate that does not answer. The PictureWall
 * fixture points LQHttpClient's shared instance at the server before any wall is built, so
 * relative image paths resolve against the server root.
 */
#include "ui/AddPictureView.h"
#include "ui/ImgWall.h"
#include "ui/MyCommentCell.h"
#include "ui/RatingView.h"

#include "net/LQHttpClient.h"
#include "platform/core/Image.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "platform/view/Window.h"
#include "platform/widgets/WebImage.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Parses a JSON literal; the wall tests pass arrays of records whose "image" field is a path
// relative to the server root.
plat::JsonValue reviewJson(const char *text) { return plat::JsonValue::parse(QByteArray(text)); }

// Builds a key, visible window so that added views can be laid out, tapped and animated.
std::shared_ptr<plat::Window> makeReviewWindow()
{
    auto window = std::make_shared<plat::Window>();
    window->setBackgroundColor(QColor(240, 240, 240));
    window->makeKeyAndVisible();
    return window;
}

// An 8 x 8 PNG of one colour; the tests tell loaded pictures apart by the colour of pixel (0, 0).
QByteArray png(const QColor &colour)
{
    return testing_support::pngOf(8, 8, colour);
}

// The picture views of every wall the view holds, in order.
std::vector<std::shared_ptr<plat::ImageView>> picturesOf(const std::shared_ptr<plat::View> &view)
{
    return findAll<plat::ImageView>(view);
}

// Records every image the wall hands to zoomThePic; setting responds to false makes the wall skip
// the call, as the last step of the tap test shows.
class Zoomer : public ImgWallDelegate {
public:
    void zoomThePic(const plat::ImagePtr &image) override { images.push_back(image); }
    bool respondsToZoomThePic() const override { return responds; }
    std::vector<plat::ImagePtr> images;
    bool responds = true;
};

// Counts addMorePicture calls; with responds false the add tile must not call it.
class Adder : public AddPictureViewDelegate {
public:
    void addMorePicture() override { ++asked; }
    bool respondsToAddMorePicture() const override { return responds; }
    int asked = 0;
    bool responds = true;
};

// Keeps every rating the view reports, in order, so tests can compare whole sequences including
// repeats.
class RatingRecorder : public RatingViewDelegate {
public:
    void ratingChanged(float rating) override { ratings.push_back(rating); }
    std::vector<float> ratings;
};

// "/upload/slow.png" answers after 600 ms, "/upload/*.png" at once, anything else is missing.
class PictureWall : public ::testing::Test {
protected:
    // Installs the file handler and the server root before the window exists, so a wall built
    // later fetches from this server. The slow reply keeps the first picture loading long enough
    // for a tap to see the placeholder.
    PictureWall()
    {
        server->setFileHandler([](const sample::Request &r) {
            if (r.path == "/upload/slow.png") {
                auto reply = sample::Reply::raw(png(Qt::red), "image/png");
                reply.delayMs = 600;
                return reply;
            }
            if (r.path.startsWith("/upload/") && r.path.endsWith(".png"))
                return sample::Reply::raw(png(Qt::blue), "image/png");
            return sample::Reply::raw("missing", "text/plain", 404);
        });
        LQHttpClient::ShareLQHttpClient().setServerRoot(server.baseUrl());
        window = makeReviewWindow();
    }
    // Builds a 320 x 200 wall inside the window and fills it from the records; each setTheImgWall
    // call adds a strip rather than replacing the old one (see EveryCallAddsAWall).
    std::shared_ptr<ImgWall> wallWith(const char *records)
    {
        auto wall = ImgWall::initWithFrame(QRectF(0, 0, 320, 200));
        window->addSubview(wall);
        wall->setTheImgWall(reviewJson(records));
        return wall;
    }

    TestServer server;
    std::shared_ptr<plat::Window> window;
};

} // namespace

TEST_F(PictureWall, LaysPicturesOutFourToARow)
{
    struct Case {
        const char *records;
        double height;
        int pictures;
    };
    // Each case gives the records, the expected strip height and picture count. Five pictures need
    // two rows, 2 x 78.75 = 157.5; four fit one row, 78.75. An empty array, and a single object
    // instead of an array, both give an empty strip of height 0.
    const Case cases[] = {
        {R"([{"image":"upload/a.png"},{"image":"upload/b.png"},{"image":"upload/c.png"},{"image":"upload/d.png"},
             {"image":"upload/e.png"}])", 157.5, 5},
        {R"([{"image":"upload/a.png"},{"image":"upload/b.png"},{"image":"upload/c.png"},{"image":"upload/d.png"}])",
         78.75, 4},
        {"[]", 0, 0},
        {R"({"image":"upload/a.png"})", 0, 0},
    };
    // The pitch splits 320 less a 5-point margin into four, 315 / 4 = 78.75, and the tile is the
    // pitch less a 5-point gap, 73.75.
    EXPECT_FLOAT_EQ(ImgWall::tileSide(), 73.75f);
    EXPECT_FLOAT_EQ(ImgWall::tilePitch(), 78.75f);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.records);
        auto wall = wallWith(c.records);
        ASSERT_EQ(wall->subviews().size(), 1u);
        // Each call adds one non-scrolling ScrollView strip as wide as the wall and as tall as its
        // rows.
        auto strip = std::dynamic_pointer_cast<plat::ScrollView>(wall->subviews()[0]);
        ASSERT_TRUE(strip);
        EXPECT_EQ(strip->frame(), QRectF(0, 0, 320, c.height));
        EXPECT_FALSE(strip->isScrollEnabled());
        auto pictures = picturesOf(wall);
        ASSERT_EQ(int(pictures.size()), c.pictures);
        // Picture k sits in column k % 4 and row k / 4, offset 5 points; for k = 5 that is (78.75
        // + 5, 78.75 + 5) = (83.75, 83.75).
        for (int k = 0; k < c.pictures; ++k)
            EXPECT_EQ(pictures[k]->frame(), QRectF(78.75 * (k % 4) + 5, 78.75 * (k / 4) + 5, 73.75, 73.75)) << k;
        // Removed so the next case's wall is checked on its own in the same window.
        wall->removeFromSuperview();
    }
}

TEST_F(PictureWall, LoadsFromTheServerRootAndReportsTheTappedImage)
{
    auto zoomer = std::make_shared<Zoomer>();
    // The first record is served slowly, the second at once, and the third has no image field; all
    // three still get a picture view.
    auto wall = wallWith(R"([{"image":"upload/slow.png"},{"image":"upload/b.png"},{"title":"no picture"}])");
    wall->setDelegate(zoomer);
    auto pictures = picturesOf(wall);
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(plat::imageURL(*pictures[0]), server.baseUrl() + "upload/slow.png");
    // A record without an image still gets a URL on the server root, and that path falls into the
    // handler's 404 branch, so the picture never loads.
    EXPECT_EQ(plat::imageURL(*pictures[2]), server.baseUrl() + "(null)");

    // Still loading: the placeholder is what the tap reports.
    const auto placeholder = plat::Image::named("moren");
    ASSERT_TRUE(placeholder);
    // The tap lands before the 600 ms reply, so the wall reports the image it shows at that
    // moment.
    ASSERT_TRUE(tapNow(pictures[0])); // while it loads
    ASSERT_EQ(zoomer->images.size(), 1u);
    EXPECT_EQ(zoomer->images[0], placeholder);

    // Both loads must finish before the next tap, so the reported image is the loaded one and not
    // the placeholder.
    ASSERT_TRUE(waitUntil([&] { return pictures[0]->image() != placeholder; }));
    ASSERT_TRUE(waitUntil([&] { return pictures[1]->image() != placeholder; }));
    ASSERT_TRUE(tap(pictures[1]));
    ASSERT_EQ(zoomer->images.size(), 2u);
    EXPECT_EQ(zoomer->images[1], pictures[1]->image());
    EXPECT_EQ(zoomer->images[1]->pixels().pixelColor(0, 0), QColor(Qt::blue));
    // The missing picture keeps the placeholder.
    EXPECT_EQ(pictures[2]->image(), placeholder);

    // A delegate that does not answer zoomThePic hears nothing.
    zoomer->responds = false;
    ASSERT_TRUE(tap(pictures[1]));
    EXPECT_EQ(zoomer->images.size(), 2u);
}

TEST_F(PictureWall, EveryCallAddsAWall)
{
    auto wall = wallWith(R"([{"image":"upload/a.png"}])");
    // A second call on a one-picture wall leaves two strips and three pictures: the earlier strip
    // is kept.
    wall->setTheImgWall(reviewJson(R"([{"image":"upload/b.png"},{"image":"upload/c.png"}])"));
    EXPECT_EQ(wall->subviews().size(), 2u);
    EXPECT_EQ(picturesOf(wall).size(), 3u);
}

TEST(AddPictureViewTest, TileStaysCentredAndAsksTheDelegate)
{
    auto window = makeReviewWindow();
    // Whatever frame the strip is given, including an empty one, its children keep fixed frames:
    // the scroll view is 320 x 100 and the 80 x 80 add tile sits at x = (320 - 80) / 2 = 120.
    for (const QRectF &frame : {QRectF(0, 100, 320, 100), QRectF(40, 300, 120, 60), QRectF()}) {
        auto strip = AddPictureView::initWithFrame(frame);
        EXPECT_EQ(strip->frame(), frame);
        ASSERT_EQ(strip->subviews().size(), 2u);
        // Subview order is fixed: scroll view first, add tile above it.
        EXPECT_EQ(strip->subviews()[0], strip->scrollView());
        EXPECT_EQ(strip->subviews()[1], strip->addImageView());
        EXPECT_EQ(strip->scrollView()->frame(), QRectF(0, 0, 320, 100));
        EXPECT_EQ(strip->addImageView()->frame(), QRectF(120, 7.5, 80, 80));
        EXPECT_EQ(strip->addImageView()->image(), plat::Image::named("second_imageplus.png"));
        // Guards against the previous comparison passing only because both images are null.
        EXPECT_TRUE(strip->addImageView()->image());
    }

    auto strip = AddPictureView::initWithFrame(QRectF(0, 100, 320, 100));
    window->addSubview(strip);
    auto adder = std::make_shared<Adder>();
    ASSERT_TRUE(tap(strip->addImageView())); // no delegate: nothing
    strip->setDelegate(adder);
    // A delegate that does not answer addMorePicture is not called; the count rises only once
    // responds is true.
    adder->responds = false;
    ASSERT_TRUE(tap(strip->addImageView()));
    EXPECT_EQ(adder->asked, 0);
    adder->responds = true;
    ASSERT_TRUE(tap(strip->addImageView()));
    EXPECT_EQ(adder->asked, 1);
}

namespace {

// The star view as the comment cell places it at (10, 74), with empty and full star images and no
// partly selected image.
std::shared_ptr<RatingView> displayStars(const std::shared_ptr<RatingViewDelegate> &delegate = nullptr)
{
    auto stars = RatingView::initWithFrame(QRectF(10, 74, 130, 21));
    stars->setImagesDeselected("star.png", "", "star_light.png", delegate);
    return stars;
}

// Counts the stars showing the fully selected image, that is, the whole stars displayed.
int fullStars(const RatingView &view)
{
    int n = 0;
    for (auto &star : {view.s1(), view.s2(), view.s3(), view.s4(), view.s5()})
        n += star->image() == view.fullySelectedImage();
    return n;
}

} // namespace

TEST(RatingViewTest, BuildsFiveStarsSizedByTheLargestImage)
{
    // The 300 x 50 frame is replaced: star size is the larger of the two images in each dimension,
    // and the width is five stars each followed by a 5-point gap.
    auto stars = RatingView::initWithFrame(QRectF(10, 74, 300, 50));
    stars->setImagesDeselected("star.png", "", "star_light.png", {});
    const QSizeF empty = plat::Image::named("star.png")->size();
    const QSizeF full = plat::Image::named("star_light.png")->size();
    const double w = std::max(empty.width(), full.width()), h = std::max(empty.height(), full.height());
    EXPECT_EQ(stars->starWidth(), float(w));
    EXPECT_EQ(stars->starHeight(), float(h));
    EXPECT_EQ(stars->frame(), QRectF(10, 74, (w + 5) * 5, h));
    // With an empty name for the partly selected image it falls back to the unselected one.
    EXPECT_EQ(stars->partlySelectedImage(), stars->unselectedImage());
    const std::shared_ptr<plat::ImageView> all[] = {stars->s1(), stars->s2(), stars->s3(), stars->s4(), stars->s5()};
    for (int k = 0; k < 5; ++k) {
        // Star k starts at (w + 5) * k, and stars do not take touches themselves.
        EXPECT_EQ(all[k]->frame(), QRectF((w + 5) * k, 0, w, h));
        EXPECT_EQ(all[k]->image(), stars->unselectedImage());
        EXPECT_FALSE(all[k]->isUserInteractionEnabled());
        EXPECT_EQ(stars->subviews()[k], all[k]);
    }
    EXPECT_EQ(stars->rating(), 0.0f);

    // Missing images count as 0 x 0.
    auto none = RatingView::initWithFrame(QRectF(5, 6, 100, 100));
    none->setImagesDeselected("", "", "", {});
    // With 0 x 0 images the width is only the five gaps, 5 x 5 = 25, and the height 0.
    EXPECT_EQ(none->frame(), QRectF(5, 6, 25, 0));
}

TEST(RatingViewTest, DisplaysWholeStarsAndTellsTheDelegate)
{
    auto recorder = std::make_shared<RatingRecorder>();
    auto stars = displayStars(recorder);
    // Pairs of rating and whole stars shown: the count is the rating rounded down and kept within
    // 0 to 5, so 3.7 shows 3, -2 shows 0 and 9 shows 5, while rating() returns the value as given
    // and the delegate hears every call.
    const std::pair<float, int> cases[] = {{0, 0}, {-2, 0}, {1, 1}, {3.7f, 3}, {4.99f, 4}, {5, 5}, {9, 5}};
    for (const auto &[rating, full] : cases) {
        SCOPED_TRACE(rating);
        stars->displayRating(rating);
        EXPECT_EQ(fullStars(*stars), full);
        EXPECT_EQ(stars->rating(), rating);
        ASSERT_FALSE(recorder->ratings.empty());
        EXPECT_EQ(recorder->ratings.back(), rating);
    }
    EXPECT_EQ(recorder->ratings.size(), std::size(cases));
}

TEST(RatingViewTest, DraggingReportsEachWholeRatingOnceAndStaysWithinTheEnds)
{
    auto window = makeReviewWindow();
    auto recorder = std::make_shared<RatingRecorder>();
    // A zero-size frame is fine: setting the images sizes the view.
    auto stars = RatingView::initWithFrame(QRectF(60, 100, 0, 0));
    stars->setImagesDeselected("star.png", "", "star_light.png", recorder);
    window->addSubview(stars);
    // The pitch is one star plus its 5-point gap; positions are given in the view's own
    // coordinates and converted to the window.
    const double pitch = stars->starWidth() + 5;
    const auto at = [&](double x) { return stars->convertPointToView(QPointF(x, 5), nullptr); };

    press(window, at(2));                 // over star 1
    moveTo(window, at(pitch - 2));        // the gap after star 1: still 1
    moveTo(window, at(pitch + 3));        // star 2
    moveTo(window, at(pitch * 2 + 3));    // star 3
    moveTo(window, at(pitch * 2 + 6));    // still 3
    moveTo(window, at(pitch * 5 + 10));   // beyond the right end: 5
    moveTo(window, at(pitch * 6));        // 5 again
    moveTo(window, at(-pitch - 10));      // more than a pitch to the left: 0
    moveTo(window, at(-pitch - 20));      // 0 again
    moveTo(window, at(-3));               // just left of the first star: 1
    release(window, at(-3));              // unchanged
    // Inside the row a rating is reported only when it changes, but past either end each move
    // reports again, hence the repeated 5 and 0.
    EXPECT_EQ(recorder->ratings, (std::vector<float>{1, 2, 3, 5, 5, 0, 0, 1}));
    EXPECT_EQ(stars->rating(), 1.0f);
    EXPECT_EQ(fullStars(*stars), 1);

    // Touch handling switched off: touches change nothing.
    stars->setUserInteractionEnabled(false);
    // Cleared so that any report from the disabled view would show.
    recorder->ratings.clear();
    tapAt(window, at(pitch * 3 + 3));
    drag(window, at(2), at(pitch * 4 + 3));
    EXPECT_TRUE(recorder->ratings.empty());
    EXPECT_EQ(stars->rating(), 1.0f);
}

// The cell builds every subview in its initialiser, before any data is set.
TEST(MyCommentCellTest, BuildsItsViewsAtOnce)
{
    auto cell = MyCommentCell::initWithStyle(plat::TableViewCellStyle::Default, "myCommentCel");
    auto content = cell->contentView();

    ASSERT_TRUE(cell->titleLabel());
    EXPECT_EQ(cell->titleLabel()->frame(), QRectF(10, 0, 300, 34));
    // The title label sits in a 320 x 34 grey bar that belongs to the content view.
    auto topBar = cell->titleLabel()->superview();
    ASSERT_TRUE(topBar);
    EXPECT_EQ(topBar->frame(), QRectF(0, 0, 320, 34));
    EXPECT_EQ(topBar->backgroundColor(), QColor(226, 226, 226));
    EXPECT_EQ(topBar->superview(), content);
    EXPECT_EQ(plat::Font::pointSize(cell->titleLabel()->font()), 15);

    // The name label takes two thirds of the 320-point width, about 213.3.
    EXPECT_EQ(cell->nameLabel()->frame(), QRectF(10, 49, 320 * 2.0 / 3, 15));
    EXPECT_EQ(cell->nameLabel()->superview(), content);

    auto stars = cell->rating();
    ASSERT_TRUE(stars);
    // The stars are added to the cell itself, not to its content view, and are display-only: no
    // touches and no delegate.
    EXPECT_EQ(stars->superview(), cell);
    EXPECT_FALSE(stars->isUserInteractionEnabled());
    EXPECT_FALSE(stars->viewDelegate());
    EXPECT_EQ(stars->frame().topLeft(), QPointF(10, 74));
    EXPECT_EQ(stars->unselectedImage(), plat::Image::named("star.png"));
    EXPECT_EQ(stars->fullySelectedImage(), plat::Image::named("star_light.png"));

    // Wide enough for a date with its hour, right edge kept.
    EXPECT_EQ(cell->timeLable()->frame(), QRectF(150, 74, 150, 15));
    EXPECT_EQ(cell->timeLable()->textAlignment(), plat::TextAlignment::Right);
    // The content label and picture wall start with zero-size frames, and the wall has no strips
    // yet.
    EXPECT_EQ(cell->contentLabel()->frame(), QRectF(10, 94, 0, 0));
    EXPECT_EQ(cell->contentLabel()->numberOfLines(), 10);
    EXPECT_EQ(plat::Font::pointSize(cell->contentLabel()->font()), 13);
    ASSERT_TRUE(cell->imgWall());
    EXPECT_EQ(cell->imgWall()->frame(), QRectF());
    EXPECT_TRUE(cell->imgWall()->subviews().empty());

    // Looks for the small pointer image at (30, 28) anywhere under the content view instead of
    // relying on its place in the hierarchy.
    bool pointer = false;
    for (auto &image : findAll<plat::ImageView>(content))
        pointer |= image->frame() == QRectF(30, 28, 13, 6) && image->image() == plat::Image::named("sanjiao");
    EXPECT_TRUE(pointer);
}
