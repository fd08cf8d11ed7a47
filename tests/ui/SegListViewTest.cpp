// The segment bar with its drop-down lists of one and two columns.
#include "ui/SegListView.h"

#include "platform/core/Image.h"
#include "platform/view/Color.h"
#include "platform/view/Window.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {
// Parses a JSON literal holding the bar's segment records.
plat::JsonValue segJson(const char *text) { return plat::JsonValue::parse(QByteArray(text)); }

// Three segments: the first has four rows (no sub-list, a two-entry sub-list, a three-entry
// sub-list, an empty name), the second two plain rows, the third no rows at all. Every record
// carries an id so reports can be told apart.
const char *kSegments = R"([
  {"name":"类别","id":"a","firstClasss":[
     {"name":"全部","id":"a0"},
     {"name":"房屋","id":"a1","minList":[{"name":"出租","id":"a11"},{"name":"出售","id":"a12"}]},
     {"name":"车辆","id":"a2","minList":[{"name":"轿车","id":"a21"},{"name":"货车","id":"a22"},{"name":"客车","id":"a23"}]},
     {"name":"","id":"a3"}]},
  {"name":"区域","id":"b","firstClasss":[{"name":"历下","id":"b0"},{"name":"市中","id":"b1"}]},
  {"name":"空","id":"c"}
])";

class SegList : public ::testing::Test {
protected:
    // A fresh white, key and visible window for each test; its subviews are counted to see whether
    // lists are still attached.
    void SetUp() override
    {
        window = std::make_shared<plat::Window>();
        window->setBackgroundColor(plat::Color::whiteColor());
        window->makeKeyAndVisible();
    }
    // Builds a 320 x 33 bar at the window's top with segment 0 selected; every record the bar
    // reports through ListBlock lands in reported. hasClass turns the drop-down lists on and
    // arrowHide hides the arrows.
    std::shared_ptr<SegListView> makeBar(const char *segments, bool hasClass, bool arrowHide = false)
    {
        auto bar = SegListView::initWithFrame(QRectF(0, 0, 320, 33), segJson(segments), 0, arrowHide, hasClass);
        bar->setListBlock([this](const plat::JsonValue &record) { reported.push_back(record); });
        window->addSubview(bar);
        window->layoutIfNeeded();
        return bar;
    }
    // Lays the table out first so its rows have cells, then taps the given row of section 0;
    // returns false when there is no table or no cell.
    bool tapRow(const std::shared_ptr<plat::TableView> &table, int row)
    {
        if (!table)
            return false;
        table->layoutIfNeeded();
        auto cell = table->cellForRowAtIndexPath(plat::IndexPath{0, row});
        return cell && tap(cell);
    }
    // The arrow is the label's first subview.
    static std::shared_ptr<plat::ImageView> arrowOf(const std::shared_ptr<plat::Label> &label)
    {
        return std::dynamic_pointer_cast<plat::ImageView>(label->subviews().front());
    }
    // Lists and backdrops are added straight to the window, not to the bar.
    bool inWindow(const std::shared_ptr<plat::View> &view) const { return view && view->superview() == window; }

    std::shared_ptr<plat::Window> window;
    std::vector<plat::JsonValue> reported;
};
} // namespace

TEST(SegListWidths, SharesTheScreenWidthByTheNames)
{
    struct Case {
        const char *segments;
        std::vector<double> widths;
    } cases[] = {
        {"[]", {}},
        {R"([{"name":"很长很长的名字"}])", {320}},
        {R"([{"name":"一"},{"name":"二二二二二"},{"name":"三"}])", {319.0 / 3, 319.0 / 3, 319.0 / 3}},
        {R"([{"name":"一一"},{"name":"二二"},{"name":"三三三三"},{"name":"四四"}])", {69.5, 69.5, 110, 69.5}},
        {R"([{"name":"一"},{"name":"二"},{"name":"三"},{"name":"四"}])", {318.5 / 4, 318.5 / 4, 318.5 / 4, 318.5 / 4}},
        // The long segments alone overflow the screen: the others get nothing, never less.
        {R"([{"name":"一一一一"},{"name":"二二二二"},{"name":"三三三三"},{"name":"四"}])", {110, 110, 110, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.segments);
        // Even with the 10 x 10 frame passed here the widths share 320 points, less a 0.5 divider
        // between neighbours: four equal segments get (320 - 1.5) / 4, three get (320 - 1) / 3. In
        // the four-segment case a four-character name gets 110 and the rest share what remains:
        // (320 - 110 - 1.5) / 3 = 69.5.
        const auto widths = SegListView::theSegmentLabelWidth(segJson(c.segments), QRectF(0, 0, 10, 10));
        ASSERT_EQ(widths.size(), c.widths.size());
        for (size_t i = 0; i < widths.size(); ++i)
            EXPECT_DOUBLE_EQ(widths[i], c.widths[i]);
    }
    // getTheClassIsTwoOrOne gives the size of the largest minList array, 3 here, and 1 for an
    // empty list or when minList is not an array.
    EXPECT_EQ(SegListView::getTheClassIsTwoOrOne(segJson("[]")), 1);
    EXPECT_EQ(SegListView::getTheClassIsTwoOrOne(segJson(R"([{"name":"a"},{"minList":[1,2,3]},{"minList":[1]}])")), 3);
    EXPECT_EQ(SegListView::getTheClassIsTwoOrOne(segJson(R"([{"minList":"xy"}])")), 1);
}

TEST_F(SegList, BuildsLabelsDividersAndArrows)
{
    auto bar = makeBar(R"([{"name":"一一"},{"name":"二二"},{"name":"三三三三"},{"name":"四四"}])", false);
    ASSERT_EQ(bar->labelArray().size(), 4u);
    // Each label starts after the widths before it plus one 0.5 divider each: 69.5 + 0.5 + 69.5 +
    // 0.5 = 140, and 140 + 110 + 0.5 = 250.5. Labels are 32 high, leaving the bottom point for the
    // line.
    EXPECT_EQ(bar->labelArray()[2]->frame(), QRectF(140, 0, 110, 32));
    EXPECT_EQ(bar->labelArray()[3]->frame(), QRectF(250.5, 0, 69.5, 32));
    // The 7 x 7 arrow is vertically centred in the label: (32 - 7) / 2 = 12.5.
    EXPECT_EQ(arrowOf(bar->labelArray()[2])->frame(), QRectF(95, 12.5, 7, 7));
    // Segment 0, the selected index passed in, starts blue; the others start black.
    EXPECT_EQ(bar->labelArray()[0]->textColor(), plat::Color::blueColor());
    EXPECT_EQ(bar->labelArray()[1]->textColor(), plat::Color::blackColor());
    // No list is open at first, and listNumber starts at 0.
    EXPECT_EQ(bar->isHide(), true);
    EXPECT_EQ(bar->listNumber(), 0);
    EXPECT_FLOAT_EQ(bar->space(), 0.5f);
    // Labels, three dividers, the bottom line.
    EXPECT_EQ(bar->subviews().size(), 8u);
    EXPECT_EQ(bar->subviews().back()->frame(), QRectF(0, 32, 320, 1));

    // With no segments only the bottom line is built.
    auto empty = makeBar("[]", true, true);
    ASSERT_EQ(empty->subviews().size(), 1u);
    EXPECT_EQ(empty->subviews()[0]->frame(), QRectF(0, 32, 320, 1));
    auto hidden = makeBar(R"([{"name":"一"}])", true, true);
    EXPECT_TRUE(arrowOf(hidden->labelArray()[0])->isHidden());
}

TEST_F(SegList, SimpleModeHighlightsAndReportsTheSegment)
{
    // With hasClass false a tap reports the segment's own record and never drops a list.
    auto bar = makeBar(kSegments, false);
    ASSERT_TRUE(tap(bar->labelArray()[1]));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0]["id"].text(), "b");
    EXPECT_EQ(bar->labelArray()[1]->textColor(), plat::Color::blueColor());
    EXPECT_EQ(bar->labelArray()[0]->textColor(), plat::Color::blackColor());
    EXPECT_EQ(arrowOf(bar->labelArray()[1])->image(), plat::Image::named("arrow_d_p"));
    EXPECT_EQ(arrowOf(bar->labelArray()[0])->image(), plat::Image::named("arrow_d"));
    EXPECT_EQ(bar->labelArray()[1]->text(), "区域");
    EXPECT_TRUE(bar->isHide());
    EXPECT_EQ(window->subviews().size(), 1u); // no list dropped
}

TEST_F(SegList, OneColumnDropsInAndAChoiceClosesAndRetitles)
{
    auto bar = makeBar(kSegments, true);
    ASSERT_TRUE(tap(bar->labelArray()[1]));
    EXPECT_FALSE(bar->isHide());
    ASSERT_TRUE(inWindow(bar->tableBaseView()));
    ASSERT_TRUE(inWindow(bar->tableView()));
    EXPECT_FALSE(bar->rightTable());
    // The backdrop covers from the bar's bottom edge down and is half-transparent black; a tap on
    // it closes the list.
    EXPECT_EQ(bar->tableBaseView()->frame(), QRectF(0, 33, 320, 568));
    EXPECT_EQ(bar->tableBaseView()->backgroundColor(), plat::Color::rgb(0, 0, 0, 0.5));
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(bar->labelArray()[1]->textColor(), plat::Color::blueColor());
    EXPECT_EQ(arrowOf(bar->labelArray()[1])->image(), plat::Image::named("arrow_d_p"));

    // The list grows over 0.3 s to two 40-point rows.
    auto table = bar->tableView();
    // The final frame is set at once, 2 rows x 40 = 80 high, while the presentation frame grows
    // towards it.
    EXPECT_EQ(table->frame(), QRectF(0, 33, 320, 80));
    EXPECT_TRUE(table->isAnimating());
    EXPECT_LT(table->presentationFrame().height(), 80);
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(table->presentationFrame(), QRectF(0, 33, 320, 80));

    ASSERT_TRUE(tapRow(table, 1));
    EXPECT_TRUE(bar->isHide()); // at once
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0]["id"].text(), "b1");
    // listNumber is 1 for a choice from the one-column list; the two-column test shows 2 once the
    // right column opens.
    EXPECT_EQ(bar->listNumber(), 1);
    EXPECT_EQ(bar->labelArray()[1]->text(), "区域"); // retitled when the close ends
    // The title changes only when the close animation ends and the table leaves the window.
    ASSERT_TRUE(waitUntil([&] { return table->superview() == nullptr; }));
    EXPECT_EQ(bar->labelArray()[1]->text(), "市中");
    EXPECT_EQ(window->subviews().size(), 1u);
    // The highlight stays on the segment that opened the list.
    EXPECT_EQ(bar->labelArray()[1]->textColor(), plat::Color::blueColor());
}

TEST_F(SegList, TwoEntrySubListsOpenASecondColumn)
{
    // One segment whose largest sub-list has two entries, so its list opens in two columns.
    auto bar = SegListView::initWithFrame(QRectF(0, 0, 320, 33),
                                          segJson(R"([{"name":"类别","firstClasss":[{"name":"全部","id":"a0"},
                                                   {"name":"房屋","id":"a1","minList":[{"name":"出租","id":"a11"},{"name":"出售","id":"a12"}]}]}])"),
                                          0, false, true);
    bar->setListBlock([this](const plat::JsonValue &record) { reported.push_back(record); });
    window->addSubview(bar);
    ASSERT_TRUE(tap(bar->labelArray()[0]));
    ASSERT_TRUE(bar->rightTable());
    // Each column is half the width; the right one stays 0 high until a left row with a sub-list
    // is chosen.
    EXPECT_EQ(bar->tableView()->frame(), QRectF(0, 33, 160, 80));
    EXPECT_EQ(bar->rightTable()->frame(), QRectF(160, 33, 160, 0));
    ASSERT_TRUE(finishAnimations());

    // Row 1 has a sub-list: it fills the right column with its two entries instead of reporting or
    // closing.
    ASSERT_TRUE(tapRow(bar->tableView(), 1));
    EXPECT_FALSE(bar->isHide());
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(bar->listNumber(), 2);
    EXPECT_EQ(bar->rightDataArray().count(), 2);
    EXPECT_EQ(bar->rightTable()->frame(), QRectF(160, 33, 160, 80));
    EXPECT_TRUE(bar->rightTable()->isAnimating());
    ASSERT_TRUE(finishAnimations());

    auto left = bar->tableView(), right = bar->rightTable();
    ASSERT_TRUE(tapRow(right, 1));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0]["id"].text(), "a12");
    EXPECT_TRUE(bar->isHide());
    // Both columns and the backdrop fade and shrink, then leave.
    EXPECT_EQ(right->frame(), QRectF(160, 33, 160, 0));
    EXPECT_DOUBLE_EQ(right->alpha(), 0.2);
    ASSERT_TRUE(finishAnimations());
    EXPECT_FALSE(left->superview());
    EXPECT_FALSE(right->superview());
    EXPECT_EQ(window->subviews().size(), 1u);
    // The segment takes the title of the entry chosen in the right column.
    EXPECT_EQ(bar->labelArray()[0]->text(), "出售");
}

TEST_F(SegList, ListsWithoutAChoiceCloseAndKeepTheirTitles)
{
    auto bar = makeBar(kSegments, true);
    // A segment without rows shows the backdrop alone; a tap on it closes it.
    ASSERT_TRUE(tap(bar->labelArray()[2]));
    EXPECT_FALSE(bar->isHide());
    ASSERT_TRUE(inWindow(bar->tableBaseView()));
    // With no rows the table is 0 high and only the backdrop shows.
    EXPECT_EQ(bar->tableView()->frame().height(), 0);
    ASSERT_TRUE(finishAnimations());
    // A tap on the backdrop below the bar closes the list without a report.
    tapAt(window, QPointF(160, 400));
    EXPECT_TRUE(bar->isHide());
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(window->subviews().size(), 1u);
    EXPECT_EQ(bar->labelArray()[2]->text(), "空");

    // A tap on a segment while a list is open only closes it.
    ASSERT_TRUE(tap(bar->labelArray()[0]));
    ASSERT_TRUE(finishAnimations());
    // Segment 1 opens nothing here; its tap is spent closing segment 0's list.
    ASSERT_TRUE(tap(bar->labelArray()[1]));
    EXPECT_TRUE(bar->isHide());
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(window->subviews().size(), 1u);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(bar->labelArray()[0]->text(), "类别");
}

TEST_F(SegList, OddSubListsAndEmptyNames)
{
    auto bar = makeBar(kSegments, true);
    // The largest sub-list has 3 entries: one column. Its 2-entry row keeps the list open and
    // shows nothing new.
    ASSERT_TRUE(tap(bar->labelArray()[0]));
    EXPECT_FALSE(bar->rightTable());
    ASSERT_TRUE(finishAnimations());
    // Row 1 has two entries, but with one column nothing opens and nothing is reported, so bar,
    // backdrop and table stay in the window.
    ASSERT_TRUE(tapRow(bar->tableView(), 1));
    EXPECT_FALSE(bar->isHide());
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(window->subviews().size(), 3u);

    // A row with 3 sub-entries is a choice like a row with none.
    ASSERT_TRUE(tapRow(bar->tableView(), 2));
    ASSERT_EQ(reported.size(), 1u);
    // The report is the tapped row's own record.
    EXPECT_EQ(reported[0]["id"].text(), "a2");
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(bar->labelArray()[0]->text(), "车辆");

    // An empty name leaves the title alone.
    ASSERT_TRUE(tap(bar->labelArray()[0]));
    ASSERT_TRUE(finishAnimations());
    // Row 3 has an empty name: it is reported, but the title keeps the previous choice.
    ASSERT_TRUE(tapRow(bar->tableView(), 3));
    ASSERT_EQ(reported.size(), 2u);
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(bar->labelArray()[0]->text(), "车辆");

    // Without ListBlock the lists still open, close and retitle.
    bar->setListBlock({});
    ASSERT_TRUE(tap(bar->labelArray()[1]));
    ASSERT_TRUE(finishAnimations());
    ASSERT_TRUE(tapRow(bar->tableView(), 0));
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(bar->labelArray()[1]->text(), "历下");
    // Still two reports: nothing was recorded after ListBlock was cleared.
    EXPECT_EQ(reported.size(), 2u);
}

TEST_F(SegList, AListOpenedDuringACloseOutlivesTheClose)
{
    auto bar = makeBar(kSegments, true);
    ASSERT_TRUE(tap(bar->labelArray()[1]));
    ASSERT_TRUE(finishAnimations());
    auto oldTable = bar->tableView();
    // Picking the first row of segment 1 starts the close animation.
    ASSERT_TRUE(tapRow(oldTable, 0)); // "历下": the close starts
    ASSERT_TRUE(bar->isHide());
    ASSERT_TRUE(tapNow(bar->labelArray()[0])); // a new list while the old one fades
    EXPECT_FALSE(bar->isHide());
    // Opening builds a new table and backdrop instead of reusing the ones being closed.
    auto newTable = bar->tableView();
    auto newBackdrop = bar->tableBaseView();
    ASSERT_TRUE(newTable);
    EXPECT_NE(newTable, oldTable);
    ASSERT_TRUE(finishAnimations());

    // The old close removes only its own table; the new list stays in the window at full alpha.
    EXPECT_FALSE(oldTable->superview());
    EXPECT_TRUE(inWindow(newTable));
    EXPECT_TRUE(inWindow(newBackdrop));
    EXPECT_DOUBLE_EQ(newTable->alpha(), 1);
    // The closed list's choice titles its own segment, not the one open now.
    EXPECT_EQ(bar->labelArray()[1]->text(), "历下");
    EXPECT_EQ(bar->labelArray()[0]->text(), "类别");
    // The new list works.
    ASSERT_TRUE(tapRow(newTable, 0));
    // The new list reports its own row.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1]["id"].text(), "a0");
    ASSERT_TRUE(finishAnimations());
    // After both closes only the bar is left in the window.
    EXPECT_EQ(window->subviews().size(), 1u);
}
