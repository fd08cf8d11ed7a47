#pragma once

#include "net/LQHttpClient.h"
#include "platform/view/TableView.h"
#include "platform/view/Window.h"
#include "platform/widgets/ProgressHUD.h"
#include "platform/widgets/RefreshFooter.h"
#include "platform/widgets/RefreshHeader.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/HudTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"
#include "tools/sample-server/SampleServer.h"
#include "ui/FuNavigationViewController.h"
#include "ui/ListPager.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// Driving a paged list screen the way a person does: pulls, row taps and swipe-to-delete.
namespace list_testing {

// Waits until both indicators have ended and no overlay or toast covers the screen, scrolls to
// the list's end and drags past it: up past the bottom for the footer, down past the top for
// the header, then lets go. True when that indicator is refreshing.
inline bool pull(const std::shared_ptr<plat::Window> &window, const std::shared_ptr<ListPager> &pager, bool up)
{
    auto list = pager->header()->scrollView();
    if (!list || !testing_support::waitUntil([&] {
            return !pager->header()->isRefreshing() && !pager->footer()->isRefreshing()
                   && testing_support::findAll<plat::ProgressHUD>(window).empty() && !list->isDecelerating();
        }))
        return false;
    window->layoutIfNeeded();
    list->setContentOffset(up ? list->maximumContentOffset() : list->minimumContentOffset());
    window->layoutIfNeeded();
    const double fromY = up ? 450 : 150, dy = up ? -240 : 240;
    testing_support::press(window, QPointF(160, fromY));
    for (int i = 1; i <= 10; ++i)
        testing_support::moveTo(window, QPointF(160, fromY + dy * i / 10));
    testing_support::release(window, QPointF(160, fromY + dy));
    return up ? pager->footer()->isRefreshing() : pager->header()->isRefreshing();
}

// What a pull does, without the touches: the indicator begins refreshing again at once (a
// person cannot reach the list while the progress overlay covers it).
inline void refire(const std::shared_ptr<ListPager> &pager, bool up)
{
    plat::RefreshView &view = up ? static_cast<plat::RefreshView &>(*pager->footer())
                                 : static_cast<plat::RefreshView &>(*pager->header());
    view.endRefreshing();
    view.beginRefreshing();
}

inline std::string target(const sample::Request &request) { return sentTarget(request).toStdString(); }

inline std::shared_ptr<plat::TableViewCell> rowCell(const std::shared_ptr<plat::TableView> &table, int row)
{
    table->scrollToRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0), plat::TableViewScrollPosition::None, false);
    table->layoutIfNeeded();
    return table->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0));
}

// Swipes the row to the left and taps its delete button.
inline bool swipeDelete(const std::shared_ptr<plat::Window> &window, const std::shared_ptr<plat::TableView> &table,
                        int row)
{
    if (!testing_support::waitUntil([&] { return testing_support::findAll<plat::ProgressHUD>(window).empty(); }))
        return false;
    auto cell = rowCell(table, row);
    if (!cell)
        return false;
    const QPointF centre = cell->convertPointToView(cell->bounds().center(), nullptr);
    testing_support::drag(window, centre + QPointF(100, 0), centre - QPointF(60, 0), 6);
    auto button = testing_support::findButton(table, QStringLiteral("删除"));
    return button && testing_support::tap(button);
}

// The pages (their currentPage values) the server was asked for by `act`, in order.
inline QStringList pagesAsked(testing_support::TestServer &server, const QString &act)
{
    QStringList pages;
    for (const auto &r : server->requestsFor(act))
        pages << r.value("currentPage");
    return pages;
}

// One paged list screen of type Screen on a navigation stack in a window, the pager's
// indicators shortened to 0.05 s; each test points the app at a server of its own.
template <class Screen>
class ListScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ListPager::setIndicatorSeconds(0.05);
        host = FuNavigationViewController::initWithRootViewController(std::make_shared<plat::ViewController>());
        window = testing_support::showInWindow(host);
    }
    void TearDown() override { ListPager::setIndicatorSeconds(1.0); }

    static void useServer(testing_support::TestServer &s) { LQHttpClient::ShareLQHttpClient().setServerRoot(s.baseUrl()); }
    // Pushes `screen` as the list (without animation) and waits for it.
    void show(const std::shared_ptr<Screen> &screen)
    {
        list = screen;
        host->pushViewController(list, false);
        ASSERT_TRUE(testing_support::finishAnimations());
    }
    // No page on its way and no overlay over the list.
    bool settled()
    {
        return testing_support::waitUntil([&] { return !list->pager()->isAsking() && !overlayShown(list->view()); });
    }

    std::shared_ptr<FuNavigationViewController> host;
    std::shared_ptr<plat::Window> window;
    std::shared_ptr<Screen> list;
};

} // namespace list_testing
