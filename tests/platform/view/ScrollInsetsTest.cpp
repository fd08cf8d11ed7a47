// A table that is a screen's view lays out under the bars with automatic insets.
#include "platform/view/NavigationController.h"
#include "platform/view/TableView.h"
#include "platform/view/TabBarController.h"
#include "platform/view/ViewController.h"
#include "tests/support/ControllerTesting.h"

#include <gtest/gtest.h>

using namespace plat;

namespace {
// A screen whose own view is the table, so the navigation and tab bars lie over it directly.
class TableScreen : public ViewController {
public:
    std::shared_ptr<TableView> table;
    void loadView() override
    {
        // The table spans the whole 320 by 568 screen, so the bars cover its top and bottom.
        table = View::make<TableView>(QRectF(0, 0, 320, 568), TableViewStyle::Plain);
        setView(table);
    }
};
} // namespace

TEST(ScrollInsets, TableUnderNavigationAndTabBarsGetsTheirHeights)
{
    auto screen = std::make_shared<TableScreen>();
    auto nav = NavigationController::initWithRootViewController(screen);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({nav});
    auto window = testing_support::showInWindow(tabs);
    ASSERT_TRUE(testing_support::finishAnimations());
    ASSERT_TRUE(screen->table);
    EXPECT_DOUBLE_EQ(screen->table->contentInset().top, 64);
    EXPECT_DOUBLE_EQ(screen->table->contentInset().bottom, 49);
    // The offset starts at minus the top inset, which puts the first row just under the bars
    // above.
    EXPECT_DOUBLE_EQ(screen->table->contentOffset().y(), -64);

    // The same insets again change nothing.
    screen->table->setAutomaticContentInsets(EdgeInsets{64, 0, 49, 0});
    // Passing the insets already applied must not add them again: the top stays 64 rather than
    // becoming 128.
    EXPECT_DOUBLE_EQ(screen->table->contentInset().top, 64);
}
