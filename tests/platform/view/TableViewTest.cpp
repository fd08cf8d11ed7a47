#include "platform/view/Button.h"
#include "platform/view/TableView.h"
#include "platform/view/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testing_support;
using plat::IndexPath;
using plat::TableView;
using plat::TableViewCell;

namespace {
// Rows are named "s.r"; sections hold `rows[s]` rows.
struct Source : plat::TableViewDataSource, plat::TableViewDelegate {
    std::vector<int> rows{20};
    std::vector<QString> headerTitles, footerTitles;
    QStringList index;
    std::function<std::optional<double>(const IndexPath &)> height;
    bool editable = false;
    // Selecting and committing hold the tap that did them, as an acting request does, until released.
    bool holdsActs = false;
    std::vector<std::unique_ptr<plat::TapHold>> holds;
    QString deleteTitle;
    int created = 0;
    std::vector<IndexPath> selections, deselections, commits;

    int numberOfSectionsInTableView(TableView &) override { return int(rows.size()); }
    int numberOfRowsInSection(TableView &, int s) override { return rows[size_t(s)]; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView &table, const IndexPath &ip) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("cell");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(plat::TableViewCellStyle::Value1, "cell");
            ++created;
        }
        cell->textLabel()->setText(QString("%1.%2").arg(ip.section).arg(ip.row));
        return cell;
    }
    QString titleForHeaderInSection(TableView &, int s) override
    {
        return size_t(s) < headerTitles.size() ? headerTitles[size_t(s)] : QString();
    }
    QString titleForFooterInSection(TableView &, int s) override
    {
        return size_t(s) < footerTitles.size() ? footerTitles[size_t(s)] : QString();
    }
    QStringList sectionIndexTitlesForTableView(TableView &) override { return index; }
    int sectionForSectionIndexTitle(TableView &, const QString &, int i) override { return i - 1; }
    bool canEditRowAtIndexPath(TableView &, const IndexPath &) override { return editable; }
    void commitEditingStyle(TableView &table, plat::TableViewCellEditingStyle, const IndexPath &ip) override
    {
        commits.push_back(ip);
        if (holdsActs)
            holds.push_back(plat::holdCurrentTap());
        --rows[size_t(ip.section)];
        table.deleteRowsAtIndexPaths({ip}, plat::TableViewRowAnimation::Fade);
    }
    std::optional<double> heightForRowAtIndexPath(TableView &, const IndexPath &ip) override
    {
        return height ? height(ip) : std::nullopt;
    }
    QString titleForDeleteConfirmationButtonForRowAtIndexPath(TableView &, const IndexPath &) override
    {
        return deleteTitle;
    }
    void didSelectRowAtIndexPath(TableView &, const IndexPath &ip) override
    {
        selections.push_back(ip);
        if (holdsActs)
            holds.push_back(plat::holdCurrentTap());
    }
    void didDeselectRowAtIndexPath(TableView &, const IndexPath &ip) override { deselections.push_back(ip); }
};

struct Fixture {
    std::shared_ptr<plat::Window> window = std::make_shared<plat::Window>();
    std::shared_ptr<Source> source = std::make_shared<Source>();
    std::shared_ptr<TableView> table;
    explicit Fixture(plat::TableViewStyle style = plat::TableViewStyle::Plain, std::vector<int> rows = {20})
    {
        source->rows = std::move(rows);
        table = std::make_shared<TableView>(QRectF(0, 0, 320, 568), style);
        window->addSubview(table);
    }
    void attach()
    {
        table->setDataSource(source);
        table->setDelegate(source);
        window->layoutIfNeeded();
    }
    // Every shown cell shows its own row.
    void expectCellsMatchRows()
    {
        for (auto &cell : table->visibleCells()) {
            auto ip = table->indexPathForCell(*cell);
            ASSERT_TRUE(ip);
            EXPECT_EQ(cell->textLabel()->text(), QString("%1.%2").arg(ip->section).arg(ip->row));
            EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(*ip));
        }
    }
    QPointF rowCentre(const IndexPath &ip)
    {
        return table->convertPointToView(table->rectForRowAtIndexPath(ip).center(), nullptr);
    }
};

int liveCells(const std::shared_ptr<TableView> &table) { return int(findAll<TableViewCell>(table).size()); }
} // namespace

TEST(TableView, ReusesCellsWhile10000RowsScroll)
{
    Fixture f(plat::TableViewStyle::Plain, {10000});
    f.attach();
    EXPECT_EQ(f.table->contentSize(), QSizeF(320, 440000));
    const int firstScreen = f.source->created;
    EXPECT_EQ(firstScreen, 13); // 568 / 44 rows, the last in part
    int maxLive = 0;
    for (double y = 0; y < 440000 - 568 + 157; y += 157) {
        f.table->setContentOffset(QPointF(0, std::min(y, 440000.0 - 568)));
        f.table->layoutIfNeeded();
        maxLive = std::max(maxLive, liveCells(f.table));
        const auto rows = f.table->indexPathsForVisibleRows();
        ASSERT_FALSE(rows.empty());
        ASSERT_EQ(rows.front().row, std::min(int(f.table->contentOffset().y() / 44), 9999));
    }
    EXPECT_LE(f.source->created, firstScreen + 2); // reused, not remade
    EXPECT_LE(maxLive, 32);                        // the screen's cells and a few spares
    f.expectCellsMatchRows();
    EXPECT_EQ(f.table->contentOffset().y(), 440000 - 568);
    EXPECT_EQ(f.table->indexPathsForVisibleRows().back(), (IndexPath{0, 9999}));
}

// Heights: defaults of both styles, a delegate's row heights, titled sections.
TEST(TableView, HeightsAndRowRectangles)
{
    struct Case {
        plat::TableViewStyle style;
        std::vector<QString> headers;
        IndexPath row;
        QRectF rect;
        double contentHeight;
    } cases[] = {
        // Plain: no title, no header; 22 with a title.
        {plat::TableViewStyle::Plain, {}, {1, 0}, QRectF(0, 3 * 44, 320, 44), 6 * 44},
        {plat::TableViewStyle::Plain, {"A", "B"}, {1, 2}, QRectF(0, 22 + 3 * 44 + 22 + 2 * 44, 320, 44), 44 + 6 * 44},
        // Grouped: 35 above the first section, 17.5 footers and headers between.
        {plat::TableViewStyle::Grouped, {}, {1, 1}, QRectF(0, 35 + 3 * 44 + 17.5 + 17.5 + 44, 320, 44),
         35 + 6 * 44 + 17.5 * 3},
        // Grouped with titles: 55 for the first header, 38 for the others.
        {plat::TableViewStyle::Grouped, {"A", "B"}, {1, 0}, QRectF(0, 55 + 3 * 44 + 17.5 + 38, 320, 44),
         55 + 38 + 6 * 44 + 17.5 * 2},
    };
    for (const Case &c : cases) {
        Fixture f(c.style, {3, 3});
        f.source->headerTitles = c.headers;
        f.attach();
        EXPECT_EQ(f.table->rectForRowAtIndexPath(c.row), c.rect);
        EXPECT_DOUBLE_EQ(f.table->contentSize().height(), c.contentHeight);
        f.expectCellsMatchRows();
    }

    // Variable heights from the delegate, asked once per reload; a table header shifts rows down.
    Fixture f(plat::TableViewStyle::Plain, {100});
    int asked = 0;
    f.source->height = [&](const IndexPath &ip) -> std::optional<double> {
        ++asked;
        return ip.row % 2 ? 80.0 : 30.0;
    };
    f.table->setTableHeaderView(plat::View::make(QRectF(0, 0, 320, 44)));
    f.attach();
    EXPECT_EQ(f.table->rectForRowAtIndexPath({0, 3}), QRectF(0, 44 + 30 + 80 + 30, 320, 80));
    EXPECT_EQ(f.table->indexPathForRowAtPoint(QPointF(10, 44 + 30 + 79)), (IndexPath{0, 1}));
    EXPECT_FALSE(f.table->indexPathForRowAtPoint(QPointF(10, 20))); // the header view
    f.table->setContentOffset(QPointF(0, 2000));
    f.table->layoutIfNeeded();
    f.expectCellsMatchRows();
    EXPECT_EQ(asked, 100);
    f.table->reloadData();
    f.table->layoutIfNeeded();
    EXPECT_EQ(asked, 200);
}

// A tap selects; a drag that starts on a row scrolls and neither selects nor leaves it highlighted.
TEST(TableView, TapSelectsButDragScrolls)
{
    Fixture f;
    f.attach();
    ASSERT_TRUE(tap(f.table->cellForRowAtIndexPath({0, 2})));
    EXPECT_EQ(f.source->selections, (std::vector<IndexPath>{{0, 2}}));
    EXPECT_EQ(f.table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_TRUE(f.table->cellForRowAtIndexPath({0, 2})->isSelected());

    auto row3 = f.table->cellForRowAtIndexPath({0, 3});
    const QPointF start = f.rowCentre({0, 3});
    {
        testing_support::HeldClock clock; // the finger's pace on the app's clock
        press(f.window, start);
        EXPECT_TRUE(row3->isHighlighted());
        for (int i = 1; i <= 6; ++i) {
            moveTo(f.window, start - QPointF(0, 20 * i));
        }
        EXPECT_FALSE(row3->isHighlighted());
        clock.advance(0.6); // the finger rests: no speed left at release
        release(f.window, start - QPointF(0, 120));
    }
    EXPECT_EQ(f.table->contentOffset().y(), 100);
    EXPECT_EQ(f.source->selections.size(), 1u);

    tap(f.table->cellForRowAtIndexPath({0, 5}));
    EXPECT_EQ(f.source->deselections, (std::vector<IndexPath>{{0, 2}}));
    f.table->deselectRowAtIndexPath({0, 5}, true);
    EXPECT_FALSE(f.table->indexPathForSelectedRow());
    EXPECT_FALSE(f.table->cellForRowAtIndexPath({0, 5})->isSelected());

    f.table->setAllowsSelection(false);
    tap(f.table->cellForRowAtIndexPath({0, 6}));
    EXPECT_EQ(f.source->selections.size(), 2u);
}

TEST(TableView, SwipeShowsDeleteAndCommits)
{
    Fixture f;
    f.attach();
    // Not editable: a swipe shows nothing.
    drag(f.window, f.rowCentre({0, 1}) + QPointF(100, 0), f.rowCentre({0, 1}) - QPointF(60, 0), 6);
    EXPECT_FALSE(f.table->rowShowingDeleteButton());

    f.source->editable = true;
    drag(f.window, f.rowCentre({0, 1}) + QPointF(100, 0), f.rowCentre({0, 1}) - QPointF(60, 0), 6);
    ASSERT_EQ(f.table->rowShowingDeleteButton(), (IndexPath{0, 1}));
    EXPECT_EQ(f.table->contentOffset(), QPointF(0, 0));
    EXPECT_TRUE(f.source->selections.empty());
    auto button = findButton(f.table, "删除");
    ASSERT_TRUE(button);
    renderToArtifact(f.window, "table-swipe-delete.png");

    // A tap elsewhere puts the button away without selecting.
    tap(f.table->cellForRowAtIndexPath({0, 4}));
    EXPECT_FALSE(f.table->rowShowingDeleteButton());
    EXPECT_FALSE(findButton(f.table, "删除"));
    EXPECT_TRUE(f.source->selections.empty());

    f.source->deleteTitle = "移除";
    drag(f.window, f.rowCentre({0, 1}) + QPointF(100, 0), f.rowCentre({0, 1}) - QPointF(60, 0), 6);
    ASSERT_TRUE(tap(findButton(f.table, "移除")));
    EXPECT_EQ(f.source->commits, (std::vector<IndexPath>{{0, 1}}));
    EXPECT_EQ(f.table->numberOfRowsInSection(0), 19);
    EXPECT_EQ(f.table->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "0.2"); // the old row 2 moved up
}

// A delete from a row's swipe is a tap of the rows, as a row's own tap is: while what either started
// runs, a tap on a row selects nothing (the second tap of a quick double tap on 删除 lands on the
// row that slid up under it) and a delete commits nothing; once it ends the rows act again.
TEST(TableView, ADeleteHoldsTheRowsAsARowTapDoes)
{
    enum class Act { TapRowUnderDelete, Delete };
    const struct Case {
        const char *name;
        Act first, then;
    } cases[] = {
        {"delete, then a tap on the row that slid up", Act::Delete, Act::TapRowUnderDelete},
        {"delete, then another row's delete", Act::Delete, Act::Delete},
        {"a row's tap, then a row's delete", Act::TapRowUnderDelete, Act::Delete},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.source->editable = true;
        f.source->holdsActs = true;
        f.attach();
        const auto acts = [&] { return f.source->selections.size() + f.source->commits.size(); };
        // On row 1's delete button when it shows, at the row's right end.
        const QPointF underDelete(300, f.rowCentre({0, 1}).y());
        // At once: the second act lands while the first holds the rows.
        const auto act = [&](Act a) {
            if (a == Act::TapRowUnderDelete) {
                tapAtNow(f.window, underDelete);
                return;
            }
            const QPointF row = f.rowCentre({0, 1});
            drag(f.window, row + QPointF(100, 0), row - QPointF(60, 0), 6);
            ASSERT_TRUE(findButton(f.table, "删除"));
            tapAtNow(f.window, underDelete);
        };
        act(c.first);
        ASSERT_EQ(acts(), 1u);
        ASSERT_EQ(f.source->holds.size(), 1u);
        ASSERT_TRUE(f.source->holds.back()) << "the act runs inside the table's tap";
        {
            testing_support::HeldClock clock;
            clock.advance(0.06);
            act(c.then);
        }
        EXPECT_EQ(acts(), 1u) << "held: the rows do nothing";
        EXPECT_EQ(f.source->holds.size(), 1u);
        for (auto &cell : f.table->visibleCells())
            EXPECT_FALSE(cell->isHighlighted()) << cell->textLabel()->text().toStdString();

        f.source->holds.clear();
        act(c.then);
        EXPECT_EQ(acts(), 2u) << "released: the rows act again";
        f.source->holds.clear();
    }
}

// Inserts and deletes move the shown cells and the selection with their rows.
TEST(TableView, InsertAndDeleteKeepIndexesRight)
{
    Fixture f(plat::TableViewStyle::Plain, {10, 5});
    f.attach();
    f.table->selectRowAtIndexPath(IndexPath{0, 5}, false, plat::TableViewScrollPosition::None);
    auto selectedCell = f.table->cellForRowAtIndexPath({0, 5});

    // Delete row 0 and insert two at the top: old row 5 becomes row 6.
    f.table->beginUpdates();
    f.source->rows[0] = 11;
    f.table->deleteRowsAtIndexPaths({{0, 0}}, plat::TableViewRowAnimation::Automatic);
    f.table->insertRowsAtIndexPaths({{0, 0}, {0, 1}}, plat::TableViewRowAnimation::Automatic);
    f.table->endUpdates();
    EXPECT_EQ(f.table->indexPathForSelectedRow(), (IndexPath{0, 6}));
    EXPECT_EQ(f.table->cellForRowAtIndexPath({0, 6}), selectedCell);
    EXPECT_TRUE(selectedCell->isSelected());
    // The data source names rows by their new index; kept cells still show old text until
    // reloaded, which is what the phone does too.
    f.table->reloadRowsAtIndexPaths({{0, 6}}, plat::TableViewRowAnimation::None);
    EXPECT_EQ(f.table->cellForRowAtIndexPath({0, 6})->textLabel()->text(), "0.6");

    // A new first section pushes the others down; deleting it brings them back.
    f.source->rows.insert(f.source->rows.begin(), 2);
    f.table->insertSections({0}, plat::TableViewRowAnimation::Fade);
    EXPECT_EQ(f.table->numberOfSections(), 3);
    EXPECT_EQ(f.table->indexPathForSelectedRow(), (IndexPath{1, 6}));
    f.source->rows.erase(f.source->rows.begin());
    f.table->deleteSections({0}, plat::TableViewRowAnimation::Fade);
    EXPECT_EQ(f.table->indexPathForSelectedRow(), (IndexPath{0, 6}));

    // Counts that do not match the change: everything reloads, nothing breaks.
    f.source->rows = {3};
    f.table->deleteRowsAtIndexPaths({{0, 0}}, plat::TableViewRowAnimation::Fade);
    EXPECT_EQ(f.table->numberOfSections(), 1);
    EXPECT_EQ(f.table->visibleCells().size(), 3u);
    f.expectCellsMatchRows();
}

TEST(TableView, SectionIndexJumpsAndHeadersStick)
{
    std::vector<int> rows(26, 6);
    Fixture f(plat::TableViewStyle::Plain, rows);
    f.source->index << plat::TableViewIndexSearch;
    for (char c = 'A'; c <= 'Z'; ++c) {
        f.source->index << QString(QChar(c));
        f.source->headerTitles.push_back(QString(QChar(c)));
    }
    auto search = plat::View::make(QRectF(0, 0, 320, 44));
    f.table->setTableHeaderView(search);
    f.attach();
    const double sectionHeight = 22 + 6 * 44;

    // Touch the index at "C" (index 3 of 27 titles, spread about the middle).
    const double lh = std::min(14.5, 568.0 / 27), top = (568 - lh * 27) / 2;
    tapAt(f.window, QPointF(313, top + lh * 3.5));
    EXPECT_EQ(f.table->contentOffset().y(), 44 + 2 * sectionHeight);
    EXPECT_TRUE(f.source->selections.empty());
    // Dragging down the index follows the finger and does not scroll the table by itself.
    drag(f.window, QPointF(313, top + lh * 3.5), QPointF(313, top + lh * 5.5), 4);
    EXPECT_EQ(f.table->contentOffset().y(), 44 + 4 * sectionHeight);
    // The magnifier goes to the very top (the search field).
    f.table->jumpToSectionIndex(0);
    EXPECT_EQ(f.table->contentOffset().y(), 0);

    // Half way into section 1 its header sits at the top; near the end it is pushed up.
    f.table->setContentOffset(QPointF(0, 44 + sectionHeight + 100));
    f.table->layoutIfNeeded();
    auto header = findLabel(f.table, "B");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->superview()->frame().top(), f.table->contentOffset().y());
    f.table->setContentOffset(QPointF(0, 44 + 2 * sectionHeight - 10));
    f.table->layoutIfNeeded();
    EXPECT_EQ(findLabel(f.table, "B")->superview()->frame().top(), 44 + 2 * sectionHeight - 22);
}

TEST(TableView, CellStylesAndRendering)
{
    Fixture plain(plat::TableViewStyle::Plain, {4, 3});
    plain.source->headerTitles = {"热门城市", "B"};
    plain.source->index = QStringList{plat::TableViewIndexSearch, "A", "B"};
    plain.attach();
    auto cell = plain.table->cellForRowAtIndexPath({0, 1});
    cell->detailTextLabel()->setText("详情");
    cell->setAccessoryType(plat::TableViewCellAccessoryType::DisclosureIndicator);
    plain.table->cellForRowAtIndexPath({0, 2})->setAccessoryType(plat::TableViewCellAccessoryType::Checkmark);
    plain.table->selectRowAtIndexPath(IndexPath{1, 0}, false, plat::TableViewScrollPosition::None);
    cell->layoutIfNeeded();
    // Value1: text on the left, detail right-aligned before the accessory.
    EXPECT_EQ(cell->textLabel()->frame().left(), 15);
    EXPECT_LT(cell->detailTextLabel()->convertRectToView(cell->detailTextLabel()->bounds(), cell.get()).right(),
              320 - 15 - 8);
    EXPECT_FALSE(renderToArtifact(plain.window, "table-plain.png").isEmpty());

    Fixture grouped(plat::TableViewStyle::Grouped, {2, 3});
    grouped.source->headerTitles = {"账号", QString()};
    grouped.source->footerTitles = {QString(), "忘记密码?"};
    grouped.attach();
    auto subtitle = std::make_shared<TableViewCell>(plat::TableViewCellStyle::Subtitle, "x");
    subtitle->textLabel()->setText("标题");
    subtitle->detailTextLabel()->setText("副标题");
    subtitle->setFrame(QRectF(0, 0, 320, 60));
    subtitle->layoutIfNeeded();
    EXPECT_LT(subtitle->textLabel()->frame().bottom(), subtitle->detailTextLabel()->frame().top() + 0.5);
    EXPECT_FALSE(renderToArtifact(grouped.window, "table-grouped.png").isEmpty());
}

TEST(TableView, DelegateGoneAndEmptySourceAreSafe)
{
    Fixture f;
    f.attach();
    f.source.reset(); // the table holds its data source weakly
    f.table->reloadData();
    f.window->layoutIfNeeded();
    EXPECT_TRUE(f.table->visibleCells().empty());
    EXPECT_EQ(f.table->numberOfSections(), 0);
    f.table->scrollToRowAtIndexPath({3, 3}, plat::TableViewScrollPosition::Top, false);
    EXPECT_EQ(f.table->rectForRowAtIndexPath({0, 0}), QRectF());
}

TEST(TableView, ScrollToRowPositions)
{
    Fixture f(plat::TableViewStyle::Plain, {100});
    f.attach();
    f.table->scrollToRowAtIndexPath({0, 50}, plat::TableViewScrollPosition::Top, false);
    EXPECT_EQ(f.table->contentOffset().y(), 50 * 44);
    f.table->scrollToRowAtIndexPath({0, 50}, plat::TableViewScrollPosition::Middle, false);
    EXPECT_EQ(f.table->contentOffset().y(), 50 * 44 + 22 - 284);
    f.table->scrollToRowAtIndexPath({0, 50}, plat::TableViewScrollPosition::Bottom, false);
    EXPECT_EQ(f.table->contentOffset().y(), 51 * 44 - 568);
    f.table->scrollToRowAtIndexPath({0, 45}, plat::TableViewScrollPosition::None, false); // shown: stays
    EXPECT_EQ(f.table->contentOffset().y(), 51 * 44 - 568);
    f.table->scrollToRowAtIndexPath({0, 99}, plat::TableViewScrollPosition::Top, true); // clamped to the end
    ASSERT_TRUE(waitUntil([&] { return f.table->contentOffset().y() == 100 * 44 - 568; }));
    EXPECT_TRUE(f.table->cellForRowAtIndexPath({0, 99}));
}

// A reload whose content ends above the old offset brings the rows back into view, at the top
// when they fit and at the new end when they do not.
TEST(TableView, ShorterReloadWhileScrolledShowsItsRows)
{
    struct Case {
        int rows;
        double expectedOffset;
    } cases[] = {{3, 0}, {0, 0}, {20, 20 * 44 - 568}, {200, 3000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        Fixture f(plat::TableViewStyle::Plain, {200});
        f.attach();
        f.table->setContentOffset(QPointF(0, 3000));
        f.window->layoutIfNeeded();
        f.source->rows = {c.rows};
        f.table->reloadData();
        f.window->layoutIfNeeded();
        EXPECT_EQ(f.table->contentOffset().y(), c.expectedOffset);
        EXPECT_EQ(f.table->visibleCells().empty(), c.rows == 0);
        f.expectCellsMatchRows();
        if (c.rows > 0 && c.rows <= 20) {
            EXPECT_TRUE(f.table->cellForRowAtIndexPath({0, c.rows - 1})); // the last row shows
        }
    }
}
