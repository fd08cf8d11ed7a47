/*
 * Drives a scrolling PageViewController through a three-page data source with simulated drags in a
 * window. It checks which page is shown, the order of appearance callbacks, and that a turned-away
 * page leaves the view and controller hierarchy. It also checks that a vertical pager ignores
 * horizontal strokes. Every Page appends its callbacks to one shared log, which the test clears
 * before each step it checks. Animations are finished and scrolling is waited out between drags,
 * so each drag starts from a settled pager.
 */
#include "platform/view/Color.h"
#include "platform/view/PageViewController.h"
#include "platform/view/Window.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace plat;
using namespace testing_support;

namespace {

// A function-local static shared by every Page; entries persist until cleared, so each check
// clears it first.
QStringList &pageLog()
{
    static QStringList entries;
    return entries;
}

class Page : public ViewController {
public:
    explicit Page(int number) : number_(number) {}
    int number() const { return number_; }
    // Red grows with the page number (0, 40, 80), so pages differ in the rendered artifact.
    void viewDidLoad() override { view()->setBackgroundColor(Color::rgb(40 * number_, 100, 200)); }
    void viewWillAppear(bool) override { pageLog() << QString("%1.willAppear").arg(number_); }
    void viewDidAppear(bool) override { pageLog() << QString("%1.didAppear").arg(number_); }
    void viewWillDisappear(bool) override { pageLog() << QString("%1.willDisappear").arg(number_); }
    void viewDidDisappear(bool) override { pageLog() << QString("%1.didDisappear").arg(number_); }

private:
    int number_;
};

// Three pages, 0 to 2.
class ThreePages : public PageViewControllerDataSource {
public:
    ThreePages() { for (int i = 0; i < 3; ++i) pages.push_back(std::make_shared<Page>(i)); }
    // Neighbours come from page numbers, so every page passed in must be a Page. Returning nullptr
    // before page 0 and after page 2 is what stops turning at the ends.
    ViewControllerPtr viewControllerBeforeViewController(PageViewController &, ViewController &page) override
    {
        const int n = static_cast<Page &>(page).number();
        return n > 0 ? pages[size_t(n - 1)] : nullptr;
    }
    ViewControllerPtr viewControllerAfterViewController(PageViewController &, ViewController &page) override
    {
        const int n = static_cast<Page &>(page).number();
        return n < 2 ? pages[size_t(n + 1)] : nullptr;
    }
    std::vector<std::shared_ptr<Page>> pages;
};

// Gives -1 unless exactly one controller is shown, so an empty or mid-turn pager never matches a
// page number.
int shown(const PageViewController &pager)
{
    const auto pages = pager.viewControllers();
    return pages.size() == 1 ? std::static_pointer_cast<Page>(pages.front())->number() : -1;
}

} // namespace

TEST(PageViewControllerTest, SwipesTurnThroughTheDataSourcesPagesAndStopAtTheEnds)
{
    pageLog().clear();
    auto pager = std::make_shared<PageViewController>(PageViewControllerTransitionStyle::Scroll);
    auto source = std::make_shared<ThreePages>();
    pager->setDataSource(source);
    auto window = showInWindow(pager);
    EXPECT_TRUE(pager->viewControllers().empty());

    bool done = false;
    // Not animated, so the completion has already run with finished true when the call returns.
    pager->setViewControllers({source->pages[0]}, PageViewControllerNavigationDirection::Forward, false,
                              [&](bool finished) { done = finished; });
    EXPECT_TRUE(done);
    EXPECT_EQ(shown(*pager), 0);
    EXPECT_EQ(source->pages[0]->parentViewController(), pager);
    EXPECT_EQ(source->pages[0]->view()->frame(), pager->view()->bounds());
    EXPECT_EQ(pageLog(), QStringList({"0.willAppear", "0.didAppear"}));
    pageLog().clear();

    // The pager's centre in window coordinates; strokes run 80 points either side of it.
    const QPointF mid = pager->view()->convertPointToView(pager->view()->bounds().center(), nullptr);
    // On: a stroke towards the start (leftwards).
    drag(window, mid + QPointF(80, 0), mid - QPointF(80, 0), 4);
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(shown(*pager), 1);
    // The old page's willDisappear precedes the new page's willAppear, and both did-callbacks
    // follow.
    EXPECT_EQ(pageLog(), QStringList({"0.willDisappear", "1.willAppear", "0.didDisappear", "1.didAppear"}));
    EXPECT_FALSE(source->pages[0]->view()->superview());
    EXPECT_FALSE(source->pages[0]->parentViewController());
    EXPECT_EQ(source->pages[1]->view()->frame(), pager->view()->bounds());

    drag(window, mid + QPointF(80, 0), mid - QPointF(80, 0), 4);
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(shown(*pager), 2);
    // Past the last page nothing turns.
    ASSERT_TRUE(waitForScrollsAtRest(window)); // the last turn has settled
    drag(window, mid + QPointF(80, 0), mid - QPointF(80, 0), 4);
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(shown(*pager), 2);
    // Back: a stroke rightwards, twice, then nothing before the first.
    for (int expected : {1, 0, 0}) {
        // Each back stroke waits for the scroll to rest. The third stroke finds nothing before
        // page 0 and leaves it shown.
        ASSERT_TRUE(waitForScrollsAtRest(window));
        drag(window, mid - QPointF(80, 0), mid + QPointF(80, 0), 4);
        ASSERT_TRUE(finishAnimations());
        EXPECT_EQ(shown(*pager), expected);
    }
    // Only the shown page remains a child; turned-away pages are removed.
    EXPECT_EQ(pager->childViewControllers().size(), 1u);

    // A vertical pager turns on up and down strokes only.
    auto vertical = std::make_shared<PageViewController>(PageViewControllerTransitionStyle::Scroll,
                                                         PageViewControllerNavigationOrientation::Vertical);
    vertical->setDataSource(source);
    window = showInWindow(vertical);
    vertical->setViewControllers({source->pages[1]}, PageViewControllerNavigationDirection::Reverse, true);
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(shown(*vertical), 1);
    ASSERT_TRUE(waitForScrollsAtRest(window)); // the last turn has settled
    // The same horizontal stroke that turned the horizontal pager leaves this one on page 1; only
    // the vertical stroke after it turns to page 2.
    drag(window, mid + QPointF(80, 0), mid - QPointF(80, 0), 4);
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(shown(*vertical), 1);
    ASSERT_TRUE(waitForScrollsAtRest(window)); // the last turn has settled
    drag(window, mid + QPointF(0, 80), mid - QPointF(0, 80), 4);
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(shown(*vertical), 2);
    EXPECT_FALSE(renderToArtifact(window, "page_view_controller.png").isEmpty());
}
