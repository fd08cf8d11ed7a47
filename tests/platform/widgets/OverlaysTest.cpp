/*
 * Drives the popover and the full-screen image viewer with taps and drags sent to a window, then
 * checks where each is placed, what it reports and that it removes itself. A popover is shown from
 * a point in a content view 64 points below the window's top, but it is added to the window
 * itself, so expected window positions add 64. After a choice or an outside tap, the tests wait
 * for the view to leave its superview and check that dismissal was reported exactly once.
 */
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/Window.h"
#include "platform/widgets/ImageViewer.h"
#include "platform/widgets/PopoverView.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <gtest/gtest.h>

using namespace plat;
using testing_support::drag;
using testing_support::spin;
using testing_support::tapAt;

namespace {

struct PopoverScreen {
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<View> content = View::make(QRectF(0, 64, 320, 504));
    std::shared_ptr<Button> button = std::make_shared<Button>();
    // Counts button taps, chosen row indexes and dismissals, so a test can tell whether a tap
    // reached the screen below the popover.
    int buttonTaps = 0;
    std::vector<int> chosen;
    int dismissed = 0;

    PopoverScreen()
    {
        window->addSubview(content);
        // In window coordinates the button spans y 464 to 524.
        button->setFrame(QRectF(0, 400, 320, 60));
        button->addTarget([this](Control &) { ++buttonTaps; }, ControlEventTouchUpInside);
        content->addSubview(button);
    }
    std::shared_ptr<PopoverView> show(const QPointF &point)
    {
        auto popover = PopoverView::showAtPoint(point, content, {"全部", "美食", "娱乐"}, {},
                                                [this](int i) { chosen.push_back(i); });
        popover->didDismiss = [this](PopoverView &) { ++dismissed; };
        // Layout runs so the panel and rows have frames before the tests read them.
        window->layoutIfNeeded();
        return popover;
    }
};

QPointF windowCentre(const std::shared_ptr<View> &view)
{
    // A null target converts to window coordinates, where tapAt delivers touches.
    return view->convertPointToView(view->bounds().center(), nullptr);
}

} // namespace

TEST(PopoverView, ReportsTheChosenRowAndDismisses)
{
    PopoverScreen s;
    auto popover = s.show(QPointF(45, 25)); // (45, 89) in the window
    EXPECT_EQ(popover->superview(), s.window);
    EXPECT_TRUE(popover->arrowPointsUp());
    EXPECT_EQ(popover->arrowPoint(), QPointF(45, 89));
    // The arrow points up from a tip near the top, so the panel's top edge sits on the tip.
    EXPECT_EQ(popover->panel()->frame().top(), 89);
    EXPECT_GE(popover->panel()->frame().left(), PopoverView::kScreenMargin);
    ASSERT_EQ(popover->rows().size(), 3u);
    ASSERT_TRUE(waitUntil([&] { return !popover->isAnimating(); }));

    tapAt(s.window, windowCentre(popover->rows()[1]));
    EXPECT_EQ(s.chosen, (std::vector<int>{1}));
    ASSERT_TRUE(waitUntil([&] { return popover->superview() == nullptr; }));
    EXPECT_EQ(s.dismissed, 1);
    // A further tap does nothing more.
    tapAt(s.window, QPointF(45, 120));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(s.chosen.size(), 1u);
    EXPECT_EQ(s.dismissed, 1);
}

// A tap outside the panel dismisses the popover without choosing, and reaches nothing below.
TEST(PopoverView, OutsideTapDismissesAndIsSwallowed)
{
    PopoverScreen s;
    auto popover = s.show(QPointF(160, 40));
    // (160, 490) lies on the button, but the popover takes this tap and starts dismissing; only
    // the next tap, after it is gone, reaches the button.
    tapAt(s.window, QPointF(160, 490)); // on the screen's button
    EXPECT_TRUE(popover->isDismissing());
    ASSERT_TRUE(waitUntil([&] { return popover->superview() == nullptr; }));
    EXPECT_TRUE(s.chosen.empty());
    EXPECT_EQ(s.dismissed, 1);
    EXPECT_EQ(s.buttonTaps, 0);
    tapAt(s.window, QPointF(160, 490));
    EXPECT_EQ(s.buttonTaps, 1);

    // Dismissed by the screen: reported once too.
    auto again = s.show(QPointF(160, 40));
    // The unanimated dismiss removes it at once, and the second call must not report a dismissal
    // again.
    again->dismiss(false);
    again->dismiss(true);
    EXPECT_EQ(again->superview(), nullptr);
    EXPECT_EQ(s.dismissed, 2);
}

// Placed to stay on screen: above the point near the bottom, inside the edges at the sides.
TEST(PopoverView, StaysOnScreen)
{
    struct Case {
        QPointF point; // in the content view
        bool up;
    };
    // A point near the bottom, such as y 480 with its tip at 544, opens downwards with the panel's
    // bottom on the tip; near the top it opens upwards, and at either side the panel is pushed
    // inside the margins.
    const Case cases[] = {{{160, 10}, true}, {{160, 480}, false}, {{315, 100}, true}, {{2, 400}, false}};
    for (const Case &c : cases) {
        // Packs the point into one number for the failure trace, so (160, 10) gives 160010.
        SCOPED_TRACE(c.point.x() * 1000 + c.point.y());
        PopoverScreen s;
        auto popover = s.show(c.point);
        const QRectF panel = popover->panel()->frame();
        const QPointF tip = c.point + QPointF(0, 64);
        EXPECT_EQ(popover->arrowPointsUp(), c.up);
        EXPECT_EQ(c.up ? panel.top() : panel.bottom(), tip.y());
        EXPECT_GE(panel.left(), PopoverView::kScreenMargin);
        EXPECT_LE(panel.right(), 320 - PopoverView::kScreenMargin);
        EXPECT_GE(panel.top(), 20);
        EXPECT_LE(panel.bottom(), 568);
        EXPECT_GT(popover->arrowPoint().x(), panel.left());
        EXPECT_LT(popover->arrowPoint().x(), panel.right());
    }

    // Custom content keeps its height.
    PopoverScreen s;
    auto table = View::make(QRectF(0, 0, 150, 200));
    auto popover = PopoverView::showAtPoint(QPointF(100, 50), s.content, table);
    EXPECT_EQ(popover->contentView(), table);
    // The panel is the content's size plus the arrow's height; with no parent view, nothing is
    // shown and nullptr comes back.
    EXPECT_EQ(popover->panel()->frame().size(), QSizeF(150, 200 + PopoverView::kArrowHeight));
    EXPECT_EQ(PopoverView::showAtPoint(QPointF(), nullptr, table), nullptr);
}

namespace {

ImagePtr swatch(QColor colour)
{
    return Image::imageWithColor(colour, QSizeF(40, 30));
}

} // namespace

TEST(ImageViewer, PagesByDragAndClosesOnTap)
{
    auto window = std::make_shared<Window>();
    // A button filling the window counts any tap that gets past the viewer.
    auto below = std::make_shared<Button>();
    below->setFrame(window->bounds());
    int belowTaps = 0;
    below->addTarget([&](Control &) { ++belowTaps; }, ControlEventTouchUpInside);
    window->addSubview(below);

    auto viewer = ImageViewer::show({ImageViewer::Item::fromImage(swatch(Qt::red)),
                                     ImageViewer::Item::fromImage(swatch(Qt::green)),
                                     ImageViewer::Item::fromImage(swatch(Qt::blue))},
                                    1, window);
    ASSERT_TRUE(viewer);
    std::vector<int> pages;
    int dismissed = 0;
    viewer->pageChanged = [&](ImageViewer &, int i) { pages.push_back(i); };
    viewer->didDismiss = [&](ImageViewer &) { ++dismissed; };
    EXPECT_EQ(viewer->frame(), window->bounds());
    EXPECT_EQ(viewer->currentIndex(), 1);
    // Waits for both the viewer and the page's parent view to stop animating before page positions
    // are read.
    ASSERT_TRUE(waitUntil([&] { return !viewer->isAnimating() && !viewer->imageViewAt(1)->superview()->isAnimating(); }));

    auto onScreen = [&](int i) {
        auto page = viewer->imageViewAt(i);
        return page->convertRectToView(page->bounds(), nullptr).intersects(window->bounds());
    };
    auto settled = [&] { return !viewer->imageViewAt(0)->superview()->isAnimating(); };
    EXPECT_TRUE(onScreen(1));
    EXPECT_FALSE(onScreen(0));

    // A 170-point drag to the left pages forward to item 2.
    drag(window, QPointF(250, 300), QPointF(80, 300));
    ASSERT_TRUE(waitUntil(settled, 1000));
    EXPECT_EQ(viewer->currentIndex(), 2);
    EXPECT_TRUE(onScreen(2));
    EXPECT_FALSE(onScreen(1));
    drag(window, QPointF(250, 300), QPointF(80, 300)); // past the last: springs back
    ASSERT_TRUE(waitUntil(settled, 1000));
    EXPECT_EQ(viewer->currentIndex(), 2);
    drag(window, QPointF(100, 300), QPointF(115, 300)); // too short
    ASSERT_TRUE(waitUntil(settled, 1000));
    EXPECT_EQ(viewer->currentIndex(), 2);
    drag(window, QPointF(60, 300), QPointF(250, 300));
    drag(window, QPointF(60, 300), QPointF(250, 300));
    ASSERT_TRUE(waitUntil(settled, 1000));
    EXPECT_EQ(viewer->currentIndex(), 0);
    EXPECT_TRUE(onScreen(0));
    // Only real page changes are reported, so the spring-back and the short drag add nothing to 2,
    // 1, 0.
    EXPECT_EQ(pages, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(viewer->imageViewAt(0)->image()->pixels().pixelColor(0, 0), QColor(Qt::red));

    // One tap on the page closes the viewer without reaching the button below.
    tapAt(window, QPointF(160, 300));
    EXPECT_TRUE(viewer->isDismissing());
    ASSERT_TRUE(waitUntil([&] { return viewer->superview() == nullptr; }));
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(belowTaps, 0);
    EXPECT_EQ(ImageViewer::show({}, 0, window), nullptr);
}
