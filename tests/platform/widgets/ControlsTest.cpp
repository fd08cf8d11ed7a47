/*
 * Checks the star rating control and the badge through the window's touch path: test helpers
 * deliver taps and drags to a window, which hit-tests them down to the view. Each case then reads
 * back the rating, the values passed to ratingChanged and the count of value-changed events.
 * Rating clamping and partial fills are checked on a rendered image. Badges are checked for
 * hiding, sizing and their place on a button they are attached to.
 */
#include "platform/view/Button.h"
#include "platform/view/Window.h"
#include "platform/widgets/BadgeView.h"
#include "platform/widgets/StarRatingView.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace plat;
using testing_support::drag;
using testing_support::tapAt;

namespace {

// Five stars 100 points wide at (10, 100) of a window.
struct Stars {
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<StarRatingView> stars = std::make_shared<StarRatingView>(QRectF(10, 100, 100, 20));
    // Every rating passed to ratingChanged, in order; the tests expect it and valueChanged to grow
    // together.
    std::vector<double> reported;
    int valueChanged = 0;

    Stars()
    {
        window->addSubview(stars);
        stars->ratingChanged = [this](StarRatingView &, double r) { reported.push_back(r); };
        stars->addTarget([this](Control &) { ++valueChanged; }, ControlEventValueChanged);
    }
    // Maps an x offset within the stars to a window point: 10 is the view's left edge and 110 is
    // the middle of its 20-point height.
    QPointF at(double x) const { return QPointF(10 + x, 110); }
};

} // namespace

TEST(StarRatingView, TapsSetTheRatingByStepping)
{
    struct Case {
        double x;
        double whole, half, exact;
    };
    // Each star is 100 / 5 = 20 points wide, so exact is x / 20 and the other columns round it up:
    // x = 21 gives 1.05 exact, 1.5 by halves and 2 whole, and x = 71 gives 3.55, 4 and 4.
    const Case cases[] = {
        {1, 1, 0.5, 0.05},   {10, 1, 0.5, 0.5},   {20, 1, 1, 1},       {21, 2, 1.5, 1.05},
        {50, 3, 2.5, 2.5},   {71, 4, 4, 3.55},    {99.5, 5, 5, 4.975},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        const std::pair<StarRatingView::Stepping, double> steppings[] = {
            {StarRatingView::Stepping::Whole, c.whole},
            {StarRatingView::Stepping::Half, c.half},
            {StarRatingView::Stepping::Exact, c.exact},
        };
        for (auto [stepping, expected] : steppings) {
            Stars s;
            s.stars->setStepping(stepping);
            tapAt(s.window, s.at(c.x));
            EXPECT_NEAR(s.stars->rating(), expected, 1e-9);
            ASSERT_EQ(s.reported.size(), 1u);
            EXPECT_NEAR(s.reported[0], expected, 1e-9);
            EXPECT_EQ(s.valueChanged, 1);
        }
    }
}

// A drag reports each new whole rating once, and stays within 0..5 beyond either end.
TEST(StarRatingView, DragReportsEachChangeOnceWithinBounds)
{
    Stars s;
    // Thirty moves from 5 to 95 cross every star, and with the default stepping each whole rating
    // must be reported once, though many moves land in the same star.
    drag(s.window, s.at(5), s.at(95), 30);
    EXPECT_EQ(s.reported, (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(s.valueChanged, 5);

    s.reported.clear();
    drag(s.window, s.at(95), s.at(300), 10);
    EXPECT_TRUE(s.reported.empty());
    EXPECT_EQ(s.stars->rating(), 5);

    // at(-9) lies left of the view's edge, so the rating must stop at 0 rather than go negative.
    drag(s.window, s.at(50), s.at(-9), 10);
    ASSERT_FALSE(s.reported.empty());
    EXPECT_EQ(s.reported.back(), 0);
    EXPECT_EQ(s.stars->rating(), 0);
    for (double r : s.reported)
        EXPECT_TRUE(r >= 0 && r <= 5);
}

// A rating that is not editable takes no touches: they reach what lies below.
TEST(StarRatingView, NotEditableIgnoresTouches)
{
    Stars s;
    auto below = std::make_shared<Button>();
    // The button's 90..130 band covers the stars' 100..120 band, and index 0 puts it behind them,
    // so it gets the touches only if the stars pass them on.
    below->setFrame(QRectF(0, 90, 320, 40));
    int taps = 0;
    below->addTarget([&](Control &) { ++taps; }, ControlEventTouchUpInside);
    s.window->insertSubview(below, 0);
    s.stars->setEditable(false);
    s.stars->setRating(3.7);
    tapAt(s.window, s.at(10));
    drag(s.window, s.at(10), s.at(90));
    EXPECT_DOUBLE_EQ(s.stars->rating(), 3.7);
    EXPECT_TRUE(s.reported.empty());
    EXPECT_EQ(taps, 2); // the tap and the drag both ended on the button
}

TEST(StarRatingView, SetRatingKeepsWithinRangeAndDrawsFractions)
{
    StarRatingView stars(QRectF(0, 0, 100, 20));
    // Out-of-range values are clamped to 0..5, NaN becomes 0 and infinity becomes 5.
    const std::pair<double, double> values[] = {
        {-1, 0}, {0, 0}, {3.7, 3.7}, {5, 5}, {9, 5},
        {std::numeric_limits<double>::quiet_NaN(), 0}, {std::numeric_limits<double>::infinity(), 5},
    };
    for (auto [given, kept] : values) {
        stars.setRating(given);
        EXPECT_DOUBLE_EQ(stars.rating(), kept) << given;
    }

    // 2.5 stars: the third star is filled on its left half only.
    auto window = std::make_shared<Window>();
    auto shown = std::make_shared<StarRatingView>(QRectF(0, 100, 100, 20));
    shown->setFilledColor(Qt::red);
    shown->setEmptyColor(Qt::blue);
    shown->setRating(2.5);
    window->addSubview(shown);
    const QImage image = shown->renderToImage(2.0);
    const QRectF third = shown->starRect(2);
    // The image is rendered at scale 2, so colourAt doubles view coordinates; samples 2 points
    // either side of a point just below the third star's centre fall on its filled and empty
    // halves.
    const QPointF c = third.center() + QPointF(0, 2);
    auto colourAt = [&](double x) { return image.pixelColor(int(x * 2), int(c.y() * 2)); };
    EXPECT_EQ(colourAt(c.x() - 2), QColor(Qt::red));
    EXPECT_EQ(colourAt(c.x() + 2), QColor(Qt::blue));
    EXPECT_EQ(colourAt(shown->starRect(0).center().x()), QColor(Qt::red));
    EXPECT_EQ(colourAt(shown->starRect(4).center().x()), QColor(Qt::blue));
}

TEST(BadgeView, HiddenForEmptyAndZeroSizedToItsText)
{
    struct Case {
        QString value;
        bool shown;
    };
    const Case cases[] = {{"", false}, {"0", false}, {" ", false}, {"3", true}, {"12", true}, {"99+", true}};
    BadgeView badge;
    for (const Case &c : cases) {
        badge.setBadgeValue(c.value);
        EXPECT_EQ(!badge.isHidden(), c.shown) << c.value.toStdString();
    }
    badge.setBadgeValue("3");
    const double one = badge.bounds().width();
    badge.setBadgeValue("128");
    const double three = badge.bounds().width();
    EXPECT_GE(one, badge.bounds().height()); // never narrower than round
    EXPECT_GT(three, one);
    EXPECT_FALSE(badge.isUserInteractionEnabled());
}

// Attached to a button, centred on it and moved by the adjustment; a new text keeps the place.
TEST(BadgeView, AttachedToAViewKeepsItsPlace)
{
    auto button = std::make_shared<Button>();
    button->setFrame(QRectF(200, 11, 25, 25));
    auto badge = BadgeView::attachedToView(button, BadgeView::Alignment::Center, QPointF(10, -12));
    EXPECT_EQ(badge->superview(), button);
    badge->setBadgeValue("3");
    // In the button's coordinates, its bounds centre (12.5, 12.5) plus the adjustment (10, -12)
    // gives (22.5, 0.5); a longer text resizes the badge around that same centre.
    EXPECT_EQ(badge->center(), QPointF(22.5, 0.5));
    badge->setBadgeValue("1024");
    EXPECT_EQ(badge->center(), QPointF(22.5, 0.5));
    badge->setBadgeValue("0");
    EXPECT_TRUE(badge->isHidden());

    // With default arguments the badge centres on the button's top-right corner, (25, 0).
    auto corner = BadgeView::attachedToView(button);
    corner->setBadgeValue("5");
    EXPECT_EQ(corner->center(), QPointF(25, 0));
}
