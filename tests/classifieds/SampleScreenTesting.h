#pragma once
// What a person checks on the sample lists and details, shared by the classified and car tests.

#include "classifieds/SampleDetailViewController.h"
#include "classifieds/SampleListViewController.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "platform/view/Window.h"
#include "platform/widgets/RefreshFooter.h"
#include "platform/widgets/RefreshHeader.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"
#include "ui/ClientBottomView.h"
#include "ui/GroupTableViewCell.h"


#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace sample_screen_testing {

using namespace testing_support;

// A list whose view has loaded: both refresh indicators run from the start.
template <class List>
std::shared_ptr<List> loaded(std::shared_ptr<List> list = std::make_shared<List>())
{
    list->view();
    EXPECT_TRUE(list->refresh()->header()->isRefreshing());
    EXPECT_TRUE(list->refresh()->footer()->isRefreshing());
    return list;
}

// Both indicators end by themselves; a pull of either runs it again and it ends; the rows stay
// as they were and nothing is asked.
inline void expectPullsChangeNothing(SampleListViewController &list, RecordingServer &server)
{
    const size_t requests = server.requests().size();
    const int rows = list.listView()->numberOfRowsInSection(0);
    auto header = list.refresh()->header();
    auto footer = list.refresh()->footer();
    ASSERT_TRUE(waitUntil([&] { return !header->isRefreshing() && !footer->isRefreshing(); }));
    for (plat::RefreshView *pull : {static_cast<plat::RefreshView *>(header.get()), static_cast<plat::RefreshView *>(footer.get())}) {
        pull->beginRefreshing();
        EXPECT_TRUE(pull->isRefreshing());
        ASSERT_TRUE(waitUntil([&] { return !pull->isRefreshing(); }));
    }
    EXPECT_EQ(list.listView()->numberOfRowsInSection(0), rows);
    EXPECT_EQ(list.dataArray(), QStringList{"1"});
    EXPECT_EQ(server.requests().size(), requests);
}

// The cell of row `row`, scrolled into sight.
inline std::shared_ptr<GroupTableViewCell> rowCell(SampleListViewController &list, int row)
{
    auto table = list.listView();
    table->scrollToRowAtIndexPath({0, row}, plat::TableViewScrollPosition::Middle, false);
    table->layoutIfNeeded();
    return std::dynamic_pointer_cast<GroupTableViewCell>(table->cellForRowAtIndexPath({0, row}));
}

// Scrolls the whole list down and back twice: every step is short (sanitizer builds are several
// times slower than the phone's 16 ms a frame), a screenful of cells is reused, and nothing is
// fetched.
inline void expectSmoothScrolling(SampleListViewController &list, RecordingServer &server)
{
    const size_t requests = server.requests().size();
    auto table = list.listView();
    EXPECT_LT(testing_support::longestScrollStep(table, 29, 4), 48) << "longest scroll step";
    EXPECT_LT(findAll<GroupTableViewCell>(table).size(), 20u);
    EXPECT_EQ(server.requests().size(), requests);
}

// The contact bar without contact data: no contact lines (no "(null)"), and its two buttons
// open nothing, tapped at once (a screen may still be waiting for its page).
inline void expectMuteContactBar(const std::shared_ptr<ClientBottomView> &bar, const QList<QUrl> &opened)
{
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->frame(), QRectF(0, 7.5 + (568 - 129) + 7.5, 320, 50));
    EXPECT_TRUE(findAll<plat::Label>(bar).empty());
    const auto buttons = findAll<plat::Button>(bar);
    EXPECT_EQ(buttons.size(), 2u);
    for (const auto &button : buttons)
        EXPECT_TRUE(tapNow(button));
    EXPECT_TRUE(opened.isEmpty());
}

// The page has loaded and been fitted.
inline bool pageFitted(SampleDetailViewController &detail, double before)
{
    return waitUntil([&] {
        auto web = detail.webView();
        return web && !web->isLoading() && web->frame().height() != before;
    });
}

// A page whose body measures about `height` points.
inline QString pageOfHeight(int height)
{
    return QString("<html><body style=\"margin:0\"><img src=\"none.png\" width=\"10\" height=\"%1\"></body></html>").arg(height);
}

// After each finished load the web view has its page's height and the scroll view reaches 10
// points below it; a second page refits.
inline void expectThePageFits(SampleDetailViewController &detail, const QUrl &base)
{
    auto web = detail.webView();
    const QRectF first = web->frame();
    for (int height : {900, 300}) {
        SCOPED_TRACE(height);
        const double previous = web->frame().height();
        web->loadHTMLString(pageOfHeight(height), base);
        ASSERT_TRUE(waitUntil([&] { return !web->isLoading() && web->frame().height() != previous; }));
        const double page = web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight;").toDouble();
        EXPECT_NEAR(page, height, 20);
        EXPECT_EQ(web->frame(), QRectF(first.topLeft(), QSizeF(first.width(), page)));
        EXPECT_EQ(detail.scrollView()->contentSize(), QSizeF(305, detail.sumHeight() + page + 10));
    }
}

} // namespace sample_screen_testing
