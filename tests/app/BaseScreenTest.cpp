/*
 * Tests the base screen controller inside the custom navigation controller. The fixture shows a
 * root base screen in a window and pushes a second one over it. The tests then check the back
 * button's look and its pop, a dismiss callback that replaces the pop, and the edge swipe.
 */
#include "ui/FuNavigationViewController.h"
#include "ui/FuUIViewViewController.h"

#include "platform/core/Image.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/Window.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class BaseScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::make_shared<FuUIViewViewController>();
        nav = FuNavigationViewController::initWithRootViewController(root);
        window = showInWindow(nav);
        screen = std::make_shared<FuUIViewViewController>();
        // The push is animated, so SetUp waits for it to finish before any test reads the stack.
        nav->pushViewController(screen, true);
        ASSERT_TRUE(finishAnimations());
    }
    std::shared_ptr<FuUIViewViewController> root, screen;
    std::shared_ptr<FuNavigationViewController> nav;
    std::shared_ptr<plat::Window> window;
};

TEST_F(BaseScreen, BackButtonShowsTheArrowAndPops)
{
    EXPECT_EQ(screen->view()->backgroundColor(), QColor(Qt::white));
    const auto &items = screen->navigationItem().leftBarButtonItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->customView(), screen->backButton());
    EXPECT_EQ(screen->backButton()->frame().size(), QSizeF(50, 22));
    auto arrow = findFirst<plat::ImageView>(screen->backButton());
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->image(), plat::Image::named("qor_back"));
    // The arrow sits slightly outside the button's 50×22 frame, starting at x −5.
    EXPECT_EQ(arrow->frame(), QRectF(-5, 1, 26, 26));

    ASSERT_TRUE(tapBackButton(nav));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // At the root the pop is refused: nothing happens.
    ASSERT_TRUE(tapBackButton(nav));
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(BaseScreen, DismissCallbackRunsInsteadOfThePop)
{
    int dismissed = 0;
    // With a callback set, the back tap runs it once and the screen stays on top.
    screen->setNavcontrollerDimissBlock([&] { ++dismissed; });
    ASSERT_TRUE(tapBackButton(nav));
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(nav->topViewController(), screen);
}

TEST_F(BaseScreen, EdgeSwipeStillPops)
{
    // The drag starts 5 points from the left edge and crosses to x 300 in 12 steps, which pops
    // back to the root.
    drag(window, QPointF(5, 300), QPointF(300, 300), 12);
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(nav->topViewController(), root);
}

} // namespace
