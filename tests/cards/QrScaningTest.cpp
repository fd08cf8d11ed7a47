// The page-view scanner shell: a page-view controller with nothing of its own.
#include "cards/QrScaningViewController.h"
#include "platform/view/Color.h"
#include "platform/view/Label.h"
#include "platform/view/Window.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;

// Serves two pages, each a white view holding one label numbered from 1. Only the first page links
// forward to the second, so paging stops at both ends.
class NumberedPages : public plat::PageViewControllerDataSource {
public:
    NumberedPages()
    {
        for (int i = 0; i < 2; ++i) {
            auto page = std::make_shared<plat::ViewController>();
            auto label = std::make_shared<plat::Label>(QRectF(20, 200, 280, 40));
            label->setText(QString("第%1页").arg(i + 1));
            page->view()->setBackgroundColor(plat::Color::whiteColor());
            page->view()->addSubview(label);
            pages.push_back(page);
        }
    }
    // Returns the first page only when asked about the second page, and null for anything else, so
    // nothing comes before the first page.
    plat::ViewControllerPtr viewControllerBeforeViewController(plat::PageViewController &, plat::ViewController &page) override
    {
        return &page == pages[1].get() ? pages[0] : nullptr;
    }
    // Only the first page has a successor, so a further forward swipe from the second page finds
    // nothing.
    plat::ViewControllerPtr viewControllerAfterViewController(plat::PageViewController &, plat::ViewController &page) override
    {
        return &page == pages[0].get() ? pages[1] : nullptr;
    }
    std::vector<plat::ViewControllerPtr> pages;
};

TEST(QrScaning, LoadsAndTakesMemoryWarningsAsAPageViewControllerAndTurnsItsPages)
{
    // The scroll style lets a horizontal drag turn the page.
    auto scanner = std::make_shared<QrScaningViewController>(plat::PageViewControllerTransitionStyle::Scroll);
    auto source = std::make_shared<NumberedPages>();
    scanner->setDataSource(source);
    auto window = showInWindow(scanner);
    ASSERT_TRUE(scanner->isViewLoaded());
    // No page has been set yet, so the list must still be empty after the warning is handled.
    scanner->didReceiveMemoryWarning();
    EXPECT_TRUE(scanner->viewControllers().empty());

    scanner->setViewControllers({source->pages[0]}, plat::PageViewControllerNavigationDirection::Forward, false);
    EXPECT_TRUE(isShown(findLabel(scanner->view(), "第1页")));
    // The page-view controller's own swipe, set up by its loading, turns the page.
    const QPointF mid = scanner->view()->bounds().center();
    // Drags 160 points right to left through the centre in 4 steps. That asks the data source for
    // the page after the first one, which is the second page.
    drag(window, mid + QPointF(80, 0), mid - QPointF(80, 0), 4);
    // viewControllers() only reports the turned page once the transition animation has finished.
    ASSERT_TRUE(finishAnimations());
    ASSERT_EQ(scanner->viewControllers().size(), 1u);
    EXPECT_EQ(scanner->viewControllers().front(), source->pages[1]);
    EXPECT_TRUE(isShown(findLabel(scanner->view(), "第2页")));
    EXPECT_FALSE(renderToArtifact(window, "qr-scaning-page.png").isEmpty());
}

} // namespace
