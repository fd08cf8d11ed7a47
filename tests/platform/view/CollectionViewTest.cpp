/*
 * Tests the collection view with a flow layout: where items are placed, how cells are reused while
 * scrolling, how selection and highlighting follow touches, how taps are ignored while a
 * selection's tap is held, and how the view renders. Grid is both the data source and the
 * delegate. It records every selection and deselection, and it counts the cells made by the "tile"
 * factory that CollectionFixture registers. Each test first sets the layout and the grid, then
 * calls attach(), which connects the grid and lays out the window, so the placement it checks
 * already uses those settings.
 */
#include "platform/view/CollectionView.h"
#include "platform/view/Color.h"
#include "platform/view/Label.h"
#include "platform/view/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <gtest/gtest.h>

using namespace testing_support;
using plat::CollectionView;
using plat::CollectionViewCell;
using plat::IndexPath;

namespace {
struct TileCell : CollectionViewCell {
    std::shared_ptr<plat::Label> label = std::make_shared<plat::Label>();
    TileCell()
    {
        setBackgroundColor(plat::Color::rgb(52, 173, 142));
        label->setTextAlignment(plat::TextAlignment::Center);
        label->setTextColor(plat::Color::whiteColor());
    }
    void layoutSubviews() override
    {
        CollectionViewCell::layoutSubviews();
        // The label goes into the content view only on the first layout, because a cell that is
        // dequeued again already holds it. Its frame is reset on every pass so that it keeps
        // filling the content view.
        if (label->superview() != contentView())
            contentView()->addSubview(label);
        label->setFrame(contentView()->bounds());
    }
};

// Every answer comes from the fields below, so a test shapes the view by changing items or size
// before attach() or reloadData().
struct Grid : plat::CollectionViewDataSource, plat::CollectionViewDelegate {
    // Brace initialisation makes a vector with one element, so the default is one section of 12
    // items, not twelve sections. Likewise {3000, 5} means two sections of 3000 and 5 items.
    std::vector<int> items{12};
    // While this is unset, sizeForItemAtIndexPath answers nullopt.
    std::function<std::optional<QSizeF>(const IndexPath &)> size;
    std::vector<IndexPath> selections, deselections;
    // Selecting holds the tap that did it, as an acting request does, until released.
    bool holdsTaps = false;
    // Each hold stays in force for as long as its object lives, so clearing this vector releases
    // the held taps.
    std::vector<std::unique_ptr<plat::TapHold>> holds;
    // Incremented by the factory registered in CollectionFixture, so it counts newly built cells
    // as opposed to dequeued ones.
    int created = 0;
    int numberOfSectionsInCollectionView(CollectionView &) override { return int(items.size()); }
    // s indexes items directly, so the view may only ask about sections below items.size().
    int numberOfItemsInSection(CollectionView &, int s) override { return items[size_t(s)]; }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView &cv, const IndexPath &ip) override
    {
        // The cast is valid because the only factory registered under "tile" builds TileCell.
        auto cell = std::static_pointer_cast<TileCell>(cv.dequeueReusableCellWithReuseIdentifier("tile", ip));
        // The label reads "section.item", for example "1.4" for item 4 of section 1.
        // ReusesCellsAndSelectsByTap compares this text against each visible cell's index path to
        // prove the reused cells were rebound.
        cell->label->setText(QString("%1.%2").arg(ip.section).arg(ip.item()));
        return cell;
    }
    std::optional<QSizeF> sizeForItemAtIndexPath(CollectionView &, plat::CollectionViewFlowLayout &,
                                                 const IndexPath &ip) override
    {
        return size ? size(ip) : std::nullopt;
    }
    void didSelectItemAtIndexPath(CollectionView &, const IndexPath &ip) override
    {
        selections.push_back(ip);
        // holdCurrentTap() runs inside the selection callback, so the hold is taken on the very
        // tap that selected the item.
        if (holdsTaps)
            holds.push_back(plat::holdCurrentTap());
    }
    void didDeselectItemAtIndexPath(CollectionView &, const IndexPath &ip) override { deselections.push_back(ip); }
};

struct CollectionFixture {
    std::shared_ptr<plat::Window> window = std::make_shared<plat::Window>();
    std::shared_ptr<Grid> grid = std::make_shared<Grid>();
    std::shared_ptr<plat::CollectionViewFlowLayout> layout = std::make_shared<plat::CollectionViewFlowLayout>();
    std::shared_ptr<CollectionView> cv;
    // The default frame is 320 by 548, and the expected frames and line counts in the tests are
    // computed against these numbers.
    CollectionFixture(const QRectF &frame = QRectF(0, 20, 320, 548))
    {
        cv = std::make_shared<CollectionView>(frame, layout);
        // The lambda captures this, so the fixture must outlive the collection view's use of the
        // factory.
        cv->registerClass([this] { ++grid->created; return std::make_shared<TileCell>(); }, "tile");
        window->addSubview(cv);
    }
    // Call this only after the layout and the grid are configured; the layoutIfNeeded at the end
    // is what places the first cells.
    void attach()
    {
        cv->setDataSource(grid);
        cv->setDelegate(grid);
        window->layoutIfNeeded();
    }
};
} // namespace

TEST(CollectionView, FlowLayoutPositions)
{
    using Dir = plat::CollectionViewScrollDirection;
    struct Case {
        const char *what;
        QSizeF item;
        double line, inter;
        plat::EdgeInsets inset;
        QSizeF header;
        Dir dir;
        IndexPath ip;
        QRectF frame;
    } cases[] = {
        // 3 of 100 fit 320 with 10 between: spread to the edges (10 each side of the middle one).
        {"three a line", {100, 100}, 10, 10, {}, {}, Dir::Vertical, {0, 1}, {110, 0, 100, 100}},
        {"second line", {100, 100}, 10, 10, {}, {}, Dir::Vertical, {0, 4}, {110, 110, 100, 100}},
        // Insets narrow the line to 290: 90-wide items spread 10 apart exactly... with 100 only 2 fit.
        {"insets", {100, 80}, 5, 10, {10, 15, 10, 15}, {}, Dir::Vertical, {0, 1}, {205, 10, 100, 80}},
        {"insets line 2", {100, 80}, 5, 10, {10, 15, 10, 15}, {}, Dir::Vertical, {0, 2}, {15, 95, 100, 80}},
        // A lone item in a line is centred.
        {"lone item", {200, 50}, 10, 10, {}, {}, Dir::Vertical, {0, 1}, {60, 60, 200, 50}},
        {"header", {100, 100}, 10, 10, {}, {320, 30}, Dir::Vertical, {0, 0}, {0, 30, 100, 100}},
        // Horizontal: columns from the top, filling the height (548: five of 100 with 12 between).
        {"horizontal", {100, 100}, 10, 10, {}, {}, Dir::Horizontal, {0, 1}, {0, 112, 100, 100}},
        {"horizontal column 2", {100, 100}, 10, 10, {}, {}, Dir::Horizontal, {0, 5}, {110, 0, 100, 100}},
    };
    // Each case gets a new fixture, because the layout settings must be in place before attach()
    // lays the view out.
    for (const Case &c : cases) {
        CollectionFixture f;
        f.layout->itemSize = c.item;
        f.layout->minimumLineSpacing = c.line;
        f.layout->minimumInteritemSpacing = c.inter;
        f.layout->sectionInset = c.inset;
        f.layout->headerReferenceSize = c.header;
        f.layout->scrollDirection = c.dir;
        f.attach();
        // The frame the view computes and the frame of the live cell must agree. Checking both
        // catches a cell that is placed differently from what the view answers about the same
        // item.
        EXPECT_EQ(f.cv->frameForItemAtIndexPath(c.ip), c.frame) << c.what;
        auto cell = f.cv->cellForItemAtIndexPath(c.ip);
        ASSERT_TRUE(cell) << c.what;
        EXPECT_EQ(cell->frame(), c.frame) << c.what;
    }

    // Sizes from the delegate: a line is as thick as its largest item, the others centred in it.
    CollectionFixture f;
    // Item 1 is 60 tall and every other item is 20 tall, so only the first line, holding items 0
    // to 2, is thicker than 20.
    f.grid->size = [](const IndexPath &ip) -> std::optional<QSizeF> {
        return ip.item() == 1 ? QSizeF(100, 60) : QSizeF(100, 20);
    };
    f.attach();
    // Item 0 is centred in the 60-point first line: (60 - 20) / 2 = 20.
    EXPECT_EQ(f.cv->frameForItemAtIndexPath({0, 0}), QRectF(0, 20, 100, 20));
    // The second line starts after the 60-point first line plus 10 of line spacing, at y = 70.
    EXPECT_EQ(f.cv->frameForItemAtIndexPath({0, 3}), QRectF(0, 70, 100, 20));
    // Twelve items of 100 make four lines of three. The height is the first line's 60 plus three
    // more lines of 10 spacing and 20 height: 60 + 90 = 150.
    EXPECT_EQ(f.cv->contentSize(), QSizeF(320, 60 + 3 * (10 + 20)));
}

TEST(CollectionView, ReusesCellsAndSelectsByTap)
{
    CollectionFixture f;
    // Section 0 holds 3000 items, which is 1000 lines at 110 points per line (100 + 10). That
    // gives a long scroll, followed by a short second section.
    f.grid->items = {3000, 5};
    f.layout->itemSize = QSizeF(100, 100);
    f.attach();
    const int first = f.grid->created;
    EXPECT_EQ(first, 15); // five lines of three meet the 548-point view
    // Steps of 333 are not a multiple of the 110-point line, so each stop lands at a different
    // place within a line.
    for (double y = 0; y < 1000 * 110; y += 333) {
        f.cv->setContentOffset(QPointF(0, y));
        f.cv->layoutIfNeeded();
        // At every stop the number of cells in the view tree stays bounded, so cells scrolled out
        // are reused instead of piling up.
        ASSERT_LE(findAll<CollectionViewCell>(f.cv).size(), 15u + 24u);
    }
    // Over the whole scroll at most three more cells are ever built, so nearly every cell shown
    // after the first screen was dequeued.
    EXPECT_LE(f.grid->created, first + 3);
    // Each visible cell's label must match its current index path, which proves dequeued cells
    // were given their new item's text.
    for (auto &cell : f.cv->visibleCells()) {
        auto ip = f.cv->indexPathForCell(*cell);
        ASSERT_TRUE(ip);
        EXPECT_EQ(std::static_pointer_cast<TileCell>(cell)->label->text(), QString("%1.%2").arg(ip->section).arg(ip->item()));
    }

    f.cv->scrollToItemAtIndexPath({1, 4}, plat::CollectionViewScrollPosition::Top, false);
    // Putting the last item at the top would scroll past the end, so the offset stops where the
    // content's bottom meets the view's bottom.
    EXPECT_EQ(f.cv->contentOffset().y(), f.cv->contentSize().height() - 548); // clamped at the end
    auto cell = f.cv->cellForItemAtIndexPath({1, 4});
    ASSERT_TRUE(tap(cell));
    EXPECT_EQ(f.grid->selections, (std::vector<IndexPath>{{1, 4}}));
    EXPECT_TRUE(cell->isSelected());
    EXPECT_EQ(f.cv->indexPathsForSelectedItems(), (std::vector<IndexPath>{{1, 4}}));
    // Hit-testing the centre of the cell's frame finds the same item again.
    EXPECT_EQ(f.cv->indexPathForItemAtPoint(cell->frame().center()), (IndexPath{1, 4}));
}

TEST(CollectionView, PressHighlightsDragCancelsTapMovesSelection)
{
    CollectionFixture f;
    f.grid->items = {60};
    f.layout->itemSize = QSizeF(100, 100);
    f.attach();
    // The item's centre is converted out of the collection view's coordinates with a null target
    // view, for use with the window-level press and move helpers.
    auto centre = [&](const IndexPath &ip) {
        return f.cv->convertPointToView(f.cv->frameForItemAtIndexPath(ip).center(), nullptr);
    };

    // A press highlights; a drag that scrolls takes the highlight back and selects nothing.
    auto pressed = f.cv->cellForItemAtIndexPath({0, 7});
    const QPointF start = centre({0, 7});
    press(f.window, start);
    EXPECT_TRUE(pressed->isHighlighted());
    // Six moves of 20 points drag the finger 120 points upward. That scrolls the content and
    // should cancel the press, so the release selects nothing.
    for (int i = 1; i <= 6; ++i)
        moveTo(f.window, start - QPointF(0, 20 * i));
    EXPECT_FALSE(pressed->isHighlighted());
    release(f.window, start - QPointF(0, 120));
    EXPECT_GT(f.cv->contentOffset().y(), 0);
    EXPECT_TRUE(f.grid->selections.empty());
    EXPECT_FALSE(pressed->isSelected());
    // The drag leaves the view decelerating. Waiting for that to stop keeps it from moving the
    // offset after the reset below.
    ASSERT_TRUE(waitUntil([&] { return !f.cv->isDecelerating(); }));
    f.cv->setContentOffset(QPointF(0, 0));
    f.window->layoutIfNeeded();

    // A tap on another item moves the selection: the delegate hears the old one go first.
    ASSERT_TRUE(tap(f.cv->cellForItemAtIndexPath({0, 1})));
    ASSERT_TRUE(tap(f.cv->cellForItemAtIndexPath({0, 4})));
    EXPECT_EQ(f.grid->selections, (std::vector<IndexPath>{{0, 1}, {0, 4}}));
    // Only item 1 is deselected, and it is recorded once, when item 4 takes over the selection.
    EXPECT_EQ(f.grid->deselections, (std::vector<IndexPath>{{0, 1}}));
    EXPECT_FALSE(f.cv->cellForItemAtIndexPath({0, 1})->isSelected());
    EXPECT_TRUE(f.cv->cellForItemAtIndexPath({0, 4})->isSelected());

    // Without selection a press neither highlights nor selects; a reload forgets the selection.
    f.cv->setAllowsSelection(false);
    auto other = f.cv->cellForItemAtIndexPath({0, 2});
    press(f.window, centre({0, 2}));
    EXPECT_FALSE(other->isHighlighted());
    release(f.window, centre({0, 2}));
    // The count stays at the two earlier taps, because with selection off the press on item 2
    // reports nothing.
    EXPECT_EQ(f.grid->selections.size(), 2u);
    f.cv->reloadData();
    // After reloadData no index path is selected, and once the window lays out again, no visible
    // cell shows a selection.
    EXPECT_TRUE(f.cv->indexPathsForSelectedItems().empty());
    f.window->layoutIfNeeded();
    for (auto &cell : f.cv->visibleCells())
        EXPECT_FALSE(cell->isSelected());
}

// While what an item's tap started still runs, a tap on an item selects nothing and leaves no
// highlight; once it ends the items act again.
TEST(CollectionView, ATapWhileHeldLeavesNoHighlight)
{
    CollectionFixture f;
    f.grid->items = {6};
    f.grid->holdsTaps = true;
    f.layout->itemSize = QSizeF(100, 100);
    f.attach();
    // The tap selects item 1, and Grid takes a hold on that tap from inside the selection
    // callback.
    ASSERT_TRUE(tap(f.cv->cellForItemAtIndexPath({0, 1})));
    ASSERT_EQ(f.grid->holds.size(), 1u);
    ASSERT_TRUE(f.grid->holds.back()) << "the selection runs inside the item's tap";
    // While the hold lasts, a tap on another item and a tap on the item already selected must both
    // leave no highlight.
    for (const IndexPath ip : {IndexPath{0, 4}, IndexPath{0, 1}}) {
        auto cell = f.cv->cellForItemAtIndexPath(ip);
        ASSERT_TRUE(tapNow(cell)); // while held
        EXPECT_FALSE(cell->isHighlighted()) << ip.item();
    }
    EXPECT_EQ(f.grid->selections, (std::vector<IndexPath>{{0, 1}})) << "held: the items do nothing";
    EXPECT_FALSE(f.cv->cellForItemAtIndexPath({0, 4})->isSelected());

    // Destroying the holds releases the first tap, so the next tap should select again.
    f.grid->holds.clear();
    ASSERT_TRUE(tap(f.cv->cellForItemAtIndexPath({0, 4})));
    EXPECT_EQ(f.grid->selections, (std::vector<IndexPath>{{0, 1}, {0, 4}})) << "released: the items act again";
    EXPECT_FALSE(f.cv->cellForItemAtIndexPath({0, 4})->isHighlighted());
    // The selection just made took another hold. Clearing it releases that tap before the fixture
    // goes away.
    f.grid->holds.clear();
}

TEST(CollectionView, Renders)
{
    CollectionFixture f;
    f.cv->setBackgroundColor(plat::Color::whiteColor());
    f.layout->itemSize = QSizeF(90, 90);
    f.layout->sectionInset = plat::makeEdgeInsets(10, 10, 10, 10);
    f.grid->items = {7, 4};
    // Section 0 keeps 90 by 90 items and section 1 switches to 140 by 60, so the image shows two
    // sections with different item sizes.
    f.grid->size = [](const IndexPath &ip) -> std::optional<QSizeF> {
        return ip.section == 1 ? QSizeF(140, 60) : QSizeF(90, 90);
    };
    f.attach();
    // renderToArtifact returns the saved file's path, and an empty path means no image was
    // written.
    EXPECT_FALSE(renderToArtifact(f.window, "collection-flow.png").isEmpty());
}
