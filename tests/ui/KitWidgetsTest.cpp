/*
 * Checks the small kit widgets. HUICheckbox lays out an icon and a label inside its frame, and
 * each ended touch flips its checked state and swaps the icon image. HUIGradientView starts empty
 * with a vertical axial gradient, then draws its colours, stop locations and radial form into an
 * image. HUIBlockFlag starts uncancelled and reports what setCancel set, and the screen queries
 * are expected to accept a 320 x 568 point screen at scale 2.
 */
#include "ui/HUIBlockFlag.h"
#include "ui/HUICheckbox.h"
#include "ui/HUIGradientView.h"
#include "ui/UIScreenHUIAddtion.h"

#include "platform/core/Image.h"
#include "platform/view/Color.h"
#include "platform/view/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <gtest/gtest.h>

using namespace testing_support;

TEST(Checkbox, LaysOutAndEveryEndedTouchToggles)
{
    auto window = std::make_shared<plat::Window>();
    window->setBackgroundColor(plat::Color::whiteColor());
    auto box = std::make_shared<HUICheckbox>(QRectF(20, 100, 200, 30));
    const auto on = plat::Image::imageWithColor(QColor(52, 173, 142), QSizeF(10, 10));
    const auto off = plat::Image::imageWithColor(QColor(200, 200, 200), QSizeF(10, 10));
    box->setCheckedImage(on);
    box->setUnCheckedImage(off);
    box->setChecked(false);
    box->setText("记住密码");
    window->addSubview(box);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();

    // The icon is a 30-point square inset 3 points from the left. The label runs from x 35 to the
    // box's 200-point width, which leaves it 165 points.
    EXPECT_EQ(box->iconView()->frame(), QRectF(3, 0, 30, 30));
    EXPECT_EQ(box->textLabel()->frame(), QRectF(35, 0, 165, 30));
    EXPECT_EQ(box->text(), "记住密码");
    EXPECT_EQ(box->iconView()->image(), off);

    int changes = 0;
    // A toggle made by touch sends no value-changed event, so the counter must stay at zero after
    // both toggles.
    box->addTarget([&](plat::Control &) { ++changes; }, plat::ControlEventValueChanged);
    ASSERT_TRUE(tap(box));
    EXPECT_TRUE(box->checked());
    EXPECT_EQ(box->iconView()->image(), on);
    // The drag starts at window point (40, 115), which lies inside the box at (20, 100, 200, 30).
    drag(window, QPointF(40, 115), QPointF(300, 500), 4); // lifted far away: still toggles
    EXPECT_FALSE(box->checked());
    EXPECT_EQ(changes, 0);
    renderToArtifact(window, "checkbox.png");
}

TEST(GradientView, DrawsItsColoursAlongTheAxis)
{
    auto view = std::make_shared<HUIGradientView>(QRectF(0, 0, 100, 100));
    EXPECT_TRUE(view->colors().isEmpty());
    // Start and end points are unit coordinates of the bounds, and the default runs from top
    // centre to bottom centre.
    EXPECT_EQ(view->startPoint(), QPointF(0.5, 0));
    EXPECT_EQ(view->endPoint(), QPointF(0.5, 1));
    EXPECT_EQ(view->type(), "axial");

    view->setColors({QColor(255, 0, 0), QColor(0, 0, 255)});
    view->setStartPoint(QPointF(0, 0.5));
    view->setEndPoint(QPointF(1, 0.5));
    QImage image = view->renderToImage(1.0);
    // With a horizontal axis the left edge is near red and the right edge near blue, and every
    // column has a single colour.
    EXPECT_GT(image.pixelColor(1, 50).red(), 240);
    EXPECT_GT(image.pixelColor(98, 50).blue(), 240);
    EXPECT_EQ(image.pixelColor(50, 10), image.pixelColor(50, 90)); // constant across the axis

    // The locations move the blue stop to 0.2 of the width, so column 50 lies beyond it.
    view->setLocations({0.0, 0.2});
    image = view->renderToImage(1.0);
    EXPECT_GT(image.pixelColor(50, 50).blue(), 240); // blue from a fifth of the way on

    // The radial gradient runs from the centre towards the right edge, so the centre is red and
    // two points at equal distance, (50, 20) and (20, 50), get the same colour.
    view->setType("radial");
    view->setStartPoint(QPointF(0.5, 0.5));
    view->setEndPoint(QPointF(1, 0.5));
    view->setLocations({});
    image = view->renderToImage(1.0);
    EXPECT_GT(image.pixelColor(50, 50).red(), 240);
    EXPECT_EQ(image.pixelColor(50, 20), image.pixelColor(20, 50));

    // With no colours nothing is drawn, and the pixels stay fully transparent.
    view->setColors({});
    EXPECT_EQ(view->renderToImage(1.0).pixelColor(50, 50).alpha(), 0);
}

TEST(BlockFlagAndScreen, Basics)
{
    auto flag = HUIBlockFlag::flag();
    EXPECT_FALSE(flag->isCancelled());
    flag->setCancel(true);
    EXPECT_TRUE(flag->isCancelled());

    // The phone screen: 320 x 568 points at scale 2.
    EXPECT_TRUE(UIScreenHUIAddtion::isRetinaDisplay());
    EXPECT_TRUE(UIScreenHUIAddtion::isIPhone5());
}
