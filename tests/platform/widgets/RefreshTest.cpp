#include "platform/view/TableView.h"
#include "platform/view/TableViewCell.h"
#include "platform/view/Window.h"
#include "platform/widgets/RefreshFooter.h"
#include "platform/widgets/RefreshHeader.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <gtest/gtest.h>

using namespace plat;
using testing_support::moveTo;
using testing_support::press;
using testing_support::release;
using State = RefreshView::State;

namespace {

struct Rows : TableViewDataSource {
    int count = 20;
    int numberOfRowsInSection(TableView &, int) override { return count; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView &table, const IndexPath &ip) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("cell");
        if (!cell)
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell");
        cell->textLabel()->setText(QString::number(ip.row));
        return cell;
    }
};

// A list under a 64-point bar, as screens have it, with both refresh views.
struct List {
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<TableView> table = std::make_shared<TableView>(QRectF(0, 0, 320, 568));
    std::shared_ptr<RefreshHeader> header;
    std::shared_ptr<RefreshFooter> footer;
    int headerCalls = 0, footerCalls = 0;
    std::vector<State> headerStates;

    explicit List(int count = 20)
    {
        rows->count = count;
        window->addSubview(table);
        table->setDataSource(rows);
        table->setContentInset(EdgeInsets{64, 0, 0, 0});
        table->setContentOffset(QPointF(0, -64));
        header = RefreshHeader::attachedTo(table);
        footer = RefreshFooter::attachedTo(table);
        header->beginRefreshingCallback = [this](RefreshView &) { ++headerCalls; };
        header->refreshStateChangeCallback = [this](RefreshView &, State s) { headerStates.push_back(s); };
        footer->beginRefreshingCallback = [this](RefreshView &) { ++footerCalls; };
        window->layoutIfNeeded();
    }
    // Drags vertically by `dy` window points in steps, without releasing.
    void pull(double fromY, double dy)
    {
        press(window, QPointF(160, fromY));
        for (int i = 1; i <= 10; ++i)
            moveTo(window, QPointF(160, fromY + dy * i / 10));
        last = QPointF(160, fromY + dy);
    }
    void letGo() { release(window, last); }
    bool settledAt(double y)
    {
        return waitUntil([&] { return !table->isDecelerating() && table->contentOffset().y() == y; });
    }
    QPointF last;
};

} // namespace

TEST(RefreshHeader, PullingPastTheThresholdAndReleasingRefreshesOnce)
{
    List list;
    EXPECT_EQ(list.header->frame(), QRectF(0, -RefreshView::kHeight, 320, RefreshView::kHeight));
    EXPECT_EQ(list.header->statusText(), "下拉可以刷新");

    // Not far enough: the header comes back without refreshing.
    list.pull(150, 80);
    EXPECT_EQ(list.header->state(), State::Normal);
    list.letGo();
    EXPECT_TRUE(list.settledAt(-64));
    EXPECT_EQ(list.headerCalls, 0);

    list.pull(150, 240); // the content follows at half pace past the top: 120 points
    EXPECT_EQ(list.header->state(), State::Pulling);
    EXPECT_EQ(list.header->statusText(), "松开立即刷新");
    list.letGo();
    EXPECT_EQ(list.headerCalls, 1);
    EXPECT_TRUE(list.header->isRefreshing());
    EXPECT_EQ(list.header->statusText(), "正在刷新...");
    EXPECT_EQ(list.table->contentInset().top, 64 + RefreshView::kHeight);
    EXPECT_TRUE(list.settledAt(-64 - RefreshView::kHeight)); // held open under the bar

    // Pulling again while refreshing starts nothing new.
    list.pull(150, 240);
    list.letGo();
    EXPECT_TRUE(list.settledAt(-64 - RefreshView::kHeight));
    EXPECT_EQ(list.headerCalls, 1);

    list.header->endRefreshing();
    EXPECT_FALSE(list.header->isRefreshing());
    EXPECT_EQ(list.header->statusText(), "下拉可以刷新");
    EXPECT_EQ(list.table->contentInset().top, 64);
    EXPECT_TRUE(list.settledAt(-64));
    EXPECT_EQ(list.headerStates, (std::vector<State>{State::Pulling, State::Refreshing, State::Normal}));
    EXPECT_EQ(list.footerCalls, 0);
}

TEST(RefreshFooter, PullingUpAtTheEndLoadsMore)
{
    List list; // 20 rows of 44: 880 points of content
    EXPECT_EQ(list.footer->statusText(), "上拉可以加载更多");
    EXPECT_EQ(list.footer->frame().top(), 880);
    EXPECT_FALSE(list.footer->isHidden());
    const double bottom = 880 - 568;
    list.table->setContentOffset(QPointF(0, bottom));

    list.footer->beginRefreshingCallback = [&](RefreshView &footer) {
        ++list.footerCalls;
        EXPECT_EQ(footer.statusText(), "正在加载...");
        list.rows->count += 10; // the next page arrives while it shows
        list.table->reloadData();
    };
    list.pull(400, -240);
    EXPECT_EQ(list.footer->state(), State::Pulling);
    EXPECT_EQ(list.footer->statusText(), "松开立即加载");
    list.letGo();
    EXPECT_EQ(list.footerCalls, 1);
    EXPECT_EQ(list.headerCalls, 0);
    EXPECT_EQ(list.table->contentInset().bottom, RefreshView::kHeight);
    EXPECT_TRUE(list.footer->isRefreshing());

    list.footer->endRefreshing();
    EXPECT_EQ(list.table->contentInset().bottom, 0);
    list.window->layoutIfNeeded();
    EXPECT_EQ(list.footer->frame().top(), 30 * 44.0); // under the new last row
    EXPECT_EQ(list.footer->statusText(), "上拉可以加载更多");

    // Pulling up in the middle of the list is only scrolling.
    list.table->setContentOffset(QPointF(0, 100));
    list.pull(400, -100);
    list.letGo();
    EXPECT_EQ(list.footerCalls, 1);
}

TEST(RefreshView, BeginRefreshingInCodeAndShortLists)
{
    List list(3); // 132 points of content: shorter than the view
    EXPECT_TRUE(list.footer->isHidden());
    // As a list does when it loads: both start at once.
    list.header->beginRefreshing();
    list.footer->beginRefreshing();
    list.header->beginRefreshing(); // already refreshing: nothing more
    EXPECT_EQ(list.headerCalls, 1);
    EXPECT_EQ(list.footerCalls, 1);
    EXPECT_EQ(list.header->statusText(), "正在刷新...");
    EXPECT_FALSE(list.footer->isHidden());
    // The footer waits at the bottom of the visible area (under the bar and the open header),
    // with the inset to scroll to it.
    const double visibleBottom = 568 - 64 - RefreshView::kHeight;
    EXPECT_EQ(list.footer->frame().top(), visibleBottom);
    EXPECT_EQ(list.table->contentInset().top, 64 + RefreshView::kHeight);
    EXPECT_EQ(list.table->contentInset().bottom, RefreshView::kHeight + (visibleBottom - 132));
    EXPECT_TRUE(list.settledAt(-64 - RefreshView::kHeight));

    list.footer->endRefreshing();
    list.header->endRefreshing();
    list.header->endRefreshing();
    EXPECT_EQ(list.table->contentInset(), (EdgeInsets{64, 0, 0, 0}));
    EXPECT_TRUE(list.settledAt(-64));
    EXPECT_TRUE(list.footer->isHidden());

    // A short list can still be pulled up to load more.
    list.pull(300, -240);
    EXPECT_FALSE(list.footer->isHidden());
    list.letGo();
    EXPECT_EQ(list.footerCalls, 2);

    // Taken off while refreshing: the inset comes back and scrolling no longer reaches it.
    list.footer->detach();
    EXPECT_EQ(list.table->contentInset(), (EdgeInsets{64, 0, 0, 0}));
    EXPECT_FALSE(list.footer->superview());
    list.pull(300, -240);
    list.letGo();
    EXPECT_EQ(list.footerCalls, 2);
}

TEST(RefreshView, OutlivedByItsTableAndTheOtherWayRound)
{
    auto table = std::make_shared<TableView>(QRectF(0, 0, 320, 568));
    auto header = RefreshHeader::attachedTo(table);
    header->beginRefreshing();
    header->removeFromSuperview();
    table.reset();
    header->endRefreshing(); // its table is gone
    EXPECT_FALSE(header->isRefreshing());

    auto other = std::make_shared<TableView>(QRectF(0, 0, 320, 568));
    {
        auto footer = RefreshFooter::attachedTo(other);
        footer->removeFromSuperview();
    }
    other->setContentOffset(QPointF(0, 40)); // the observer of the gone footer is not called
    EXPECT_EQ(other->contentOffset().y(), 40);
}
