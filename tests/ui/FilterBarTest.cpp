// The card list's filter bar and its choice panel, as a list screen links them.
#include "ui/HeadSegmentView.h"
#include "ui/SelectListView.h"
#include "ui/TmrSegMentView.h"

#include "platform/view/Color.h"
#include "platform/view/Window.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {
// The text colour of a chosen segment, also the right column's background.
const QColor kTheme(52, 173, 142);

plat::JsonValue json(const char *text) { return plat::JsonValue::parse(QByteArray(text)); }

// The category, district and sort lists of a nearby tab.
const char *kLists = R"([
  [{"name":"全部","id":"0"},
   {"name":"美食","id":"1","minClass":[{"name":"全部美食","id":"10"},{"name":"火锅","id":"11"},{"name":"烧烤","id":"12"}]},
   {"name":"娱乐","id":"2","minClass":[]}],
  [],
  [{"name":"离我最近","id":"s0"},{"name":"人气最高","id":"s1"},{"name":"评价最好","id":"s2"}]
])";

// Does what the nearby tab does with the bar and the panel.
struct Screen : TmrSegMentViewDelegate, SelectListViewDelegate {
    std::shared_ptr<plat::Window> window;
    std::shared_ptr<TmrSegMentView> bar;
    std::shared_ptr<SelectListView> panel;
    // One entry per choice callback: "max" for the first column, "min" for the second, the record
    // and the segment index.
    std::vector<std::tuple<QString, plat::JsonValue, int>> reports; // "max"/"min", record, index

    // The panel is removed before being re-added so that each opening puts it back on top in the
    // window. The select index is set before the load that draws the chosen row.
    void theSelectList(const plat::JsonValue &list, int selectIndex) override
    {
        panel->removeFromSuperview();
        panel->setClassArray(list);
        panel->setSelectLabelIndex(selectIndex);
        panel->loadTheTableViewList();
        window->addSubview(panel);
    }
    // Renames the segment at index after the chosen record, as a list screen would.
    void seclectTheMaxClass(const plat::JsonValue &record, int index) override
    {
        reports.emplace_back("max", record, index);
        bar->refreshTheSelectLabelText(record["name"].text(), index);
    }
    void seclectTheMinClass(const plat::JsonValue &record, int index) override
    {
        reports.emplace_back("min", record, index);
        bar->refreshTheSelectLabelText(record["name"].text(), index);
    }
};

// The bar sits at y 64 with height 44, and the panel starts at 108, just under it. The panel
// enters the window only when a segment tap calls theSelectList.
class FilterBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = std::make_shared<Screen>();
        screen->window = std::make_shared<plat::Window>();
        screen->window->setBackgroundColor(plat::Color::whiteColor());
        screen->bar = TmrSegMentView::initWithFrame(QRectF(0, 64, 320, 44));
        screen->bar->setDelegate(screen);
        screen->bar->setAllDataArray(json(kLists));
        screen->panel = SelectListView::initWithFrame(QRectF(0, 108, 320, 568));
        screen->panel->setDelegate(screen);
        screen->window->addSubview(screen->bar);
        screen->window->makeKeyAndVisible();
        screen->window->layoutIfNeeded();
    }
    // Answers any alert left open so that it cannot carry into the next test.
    void TearDown() override
    {
        if (auto alert = currentAlert())
            tapAlertButton("确定");
    }
    bool tapSegment(int i) { return tap(screen->bar->array()[size_t(i)]); }
    // Lays the table out first so the cell for the row exists. It returns false when the table is
    // absent or has no cell there.
    bool tapRow(const std::shared_ptr<plat::TableView> &table, int row)
    {
        if (!table)
            return false;
        table->layoutIfNeeded();
        auto cell = table->cellForRowAtIndexPath(plat::IndexPath{0, row});
        return cell && tap(cell);
    }
    // Closing a panel takes it out of the window, so membership tells whether it is open.
    bool panelShown() const { return screen->panel->superview() == screen->window; }
    std::shared_ptr<plat::TableViewCell> leftCell(int row)
    {
        screen->panel->leftTableView()->layoutIfNeeded();
        return screen->panel->leftTableView()->cellForRowAtIndexPath(plat::IndexPath{0, row});
    }

    std::shared_ptr<Screen> screen;
};
} // namespace

TEST_F(FilterBar, BuildsThreeEqualSegmentsWithCornerMarks)
{
    const auto &labels = screen->bar->array();
    ASSERT_EQ(labels.size(), 3u);
    // s = (320 - 2)/3 = 106. Segments are 106 wide with a 1-point gap, at x = 107 * i, each with a
    // 15x15 corner mark at x 91, y 31.
    const float s = float((320.0 - 2) / 3);
    const QStringList titles = {"分类", "商区", "智能排序"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(labels[size_t(i)]->text(), titles[i]);
        EXPECT_EQ(labels[size_t(i)]->tag(), i);
        EXPECT_DOUBLE_EQ(labels[size_t(i)]->frame().x(), double((s + 1) * i));
        EXPECT_DOUBLE_EQ(labels[size_t(i)]->frame().width(), double(s));
        EXPECT_EQ(labels[size_t(i)]->textColor(), plat::Color::grayColor());
        ASSERT_EQ(labels[size_t(i)]->subviews().size(), 1u);
        EXPECT_EQ(labels[size_t(i)]->subviews()[0]->frame(), QRectF(s - 15, 31, 15, 15));
    }
}

TEST_F(FilterBar, OneColumnChoiceClosesThePanelAndRetitlesTheSegment)
{
    ASSERT_TRUE(tapSegment(2));
    EXPECT_EQ(screen->bar->array()[2]->textColor(), kTheme);
    EXPECT_EQ(screen->bar->array()[0]->textColor(), plat::Color::grayColor());
    ASSERT_TRUE(panelShown());
    auto panel = screen->panel;
    EXPECT_EQ(panel->number(), 1);
    // A single column fills the width, 568 - 210 = 358 high.
    EXPECT_EQ(panel->leftTableView()->frame(), QRectF(0, 0, 320, 568 - 210));
    EXPECT_EQ(panel->leftTableView()->tag(), SelectListView::kLeftTableTag);
    EXPECT_FALSE(panel->rightTableView());
    EXPECT_EQ(panel->leftTableView()->numberOfRowsInSection(0), 3);
    // After a load the first row is drawn as chosen.
    EXPECT_EQ(leftCell(0)->backgroundColor(), QColor(143, 205, 190));
    EXPECT_EQ(leftCell(0)->textLabel()->textColor(), plat::Color::whiteColor());
    EXPECT_EQ(leftCell(1)->textLabel()->textColor(), plat::Color::blackColor());

    // Row 1 of the sort list has no sub-choices, so it is reported as a "max" choice for segment 2
    // and closes the panel.
    ASSERT_TRUE(tapRow(panel->leftTableView(), 1));
    EXPECT_FALSE(panelShown());
    ASSERT_EQ(screen->reports.size(), 1u);
    EXPECT_EQ(std::get<0>(screen->reports[0]), "max");
    EXPECT_EQ(std::get<1>(screen->reports[0])["id"].text(), "s1");
    EXPECT_EQ(std::get<2>(screen->reports[0]), 2);
    EXPECT_EQ(screen->bar->array()[2]->text(), "人气最高");
    EXPECT_EQ(panel->leftTableSelectIndex(), 1);

    // Tapping the segment again reloads: the first row is the chosen one again.
    ASSERT_TRUE(tapSegment(2));
    EXPECT_EQ(panel->leftTableSelectIndex(), 0);
    EXPECT_EQ(leftCell(0)->backgroundColor(), QColor(143, 205, 190));
}

TEST_F(FilterBar, TwoColumnsShowSubChoicesAndReportThem)
{
    ASSERT_TRUE(tapSegment(0));
    auto panel = screen->panel;
    // Left takes a third of the width and right two thirds. The right column stays empty until a
    // first-column row with sub-choices is tapped.
    ASSERT_EQ(panel->number(), 2); // one record with sub-choices is enough
    EXPECT_EQ(panel->leftTableView()->frame(), QRectF(0, 0, 320.0 / 3, 568 - 210));
    ASSERT_TRUE(panel->rightTableView());
    EXPECT_EQ(panel->rightTableView()->frame(), QRectF(320.0 / 3, 0, 320.0 * 2 / 3, 568 - 210));
    EXPECT_EQ(panel->rightTableView()->backgroundColor(), kTheme);
    EXPECT_EQ(panel->rightTableView()->numberOfRowsInSection(0), 0);

    // A first-column row with sub-choices shows them and reports nothing.
    ASSERT_TRUE(tapRow(panel->leftTableView(), 1));
    EXPECT_TRUE(panelShown());
    EXPECT_TRUE(screen->reports.empty());
    EXPECT_EQ(panel->rightTableView()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(leftCell(1)->backgroundColor(), QColor(143, 205, 190));

    // Sub-choice 0 stands for the whole row: the row's name with the first sub-choice's id.
    ASSERT_TRUE(tapRow(panel->rightTableView(), 0));
    EXPECT_FALSE(panelShown());
    ASSERT_EQ(screen->reports.size(), 1u);
    EXPECT_EQ(std::get<0>(screen->reports[0]), "min");
    EXPECT_EQ(std::get<1>(screen->reports[0])["name"].text(), "美食");
    EXPECT_EQ(std::get<1>(screen->reports[0])["id"].text(), "10");
    EXPECT_EQ(screen->bar->array()[0]->text(), "美食");

    // Any other sub-choice is reported as it is.
    ASSERT_TRUE(tapSegment(0));
    ASSERT_TRUE(tapRow(panel->leftTableView(), 1));
    ASSERT_TRUE(tapRow(panel->rightTableView(), 2));
    ASSERT_EQ(screen->reports.size(), 2u);
    EXPECT_EQ(std::get<1>(screen->reports[1])["id"].text(), "12");
    EXPECT_EQ(screen->bar->array()[0]->text(), "烧烤");

    // First-column row 0 is reported at once.
    ASSERT_TRUE(tapSegment(0));
    // Row 0 has no minClass, so it is reported as a "max" choice with id "0".
    ASSERT_TRUE(tapRow(panel->leftTableView(), 0));
    EXPECT_FALSE(panelShown());
    ASSERT_EQ(screen->reports.size(), 3u);
    EXPECT_EQ(std::get<1>(screen->reports[2])["id"].text(), "0");
}

TEST_F(FilterBar, ANewListForgetsTheNameChosenInTheLastOne)
{
    ASSERT_TRUE(tapSegment(0));
    ASSERT_TRUE(tapRow(screen->panel->leftTableView(), 1)); // "美食", then closed without a choice
    // The tables end at 108 + 358 = 466 in window coordinates, so y 540 falls on the panel's
    // backdrop below them.
    tapAt(screen->window, QPointF(160, 540)); // the backdrop below the columns
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(screen->reports.empty());

    screen->bar->setAllDataArray(json(R"([[{"name":"全城","id":"d","minClass":[{"name":"全城所有","id":"d0"}]},
                                            {"name":"历下","id":"e","minClass":[{"name":"泉城路","id":"e1"}]}],[],[]])"));
    ASSERT_TRUE(tapSegment(0));
    // The name chosen in the old list (row 1) is gone after the new data.
    EXPECT_TRUE(screen->panel->leftString().isEmpty());
    // The right column is tapped without any first-column tap. The report still names the first
    // record, "全城", with its first sub-choice's id.
    ASSERT_TRUE(tapRow(screen->panel->rightTableView(), 0));
    ASSERT_EQ(screen->reports.size(), 1u);
    EXPECT_EQ(std::get<1>(screen->reports[0])["name"].text(), "全城");
    EXPECT_EQ(std::get<1>(screen->reports[0])["id"].text(), "d0");
}

TEST_F(FilterBar, EmptyListsOpenAnEmptyPanelAndOnlyTheDistrictAlerts)
{
    ASSERT_TRUE(tapSegment(1));
    // Only the district segment (index 1) raises an alert when its list is empty.
    ASSERT_TRUE(waitUntil([] { return currentAlert() != nullptr; }));
    EXPECT_EQ(plat::AlertView::pendingAlertCount(), 1);
    EXPECT_EQ(currentAlert()->title(), "提示");
    EXPECT_EQ(currentAlert()->message(), "暂无商区敬请期待");
    ASSERT_TRUE(tapAlertButton("确定"));
    EXPECT_EQ(plat::AlertView::pendingAlertCount(), 0);
    ASSERT_TRUE(panelShown()); // the alert came above the panel and took the tap
    EXPECT_EQ(screen->panel->number(), 1);
    EXPECT_EQ(screen->panel->leftTableView()->numberOfRowsInSection(0), 0);
    // y 500 lies below the columns' end at 466, on the backdrop.
    tapAt(screen->window, QPointF(160, 500));
    EXPECT_FALSE(panelShown());

    // With every list empty, the category segment opens an empty panel and raises no alert.
    screen->bar->setAllDataArray(json("[[],[],[]]"));
    ASSERT_TRUE(tapSegment(0));
    // Lets any pending alert appear before checking that none came.
    finishAnimations();
    EXPECT_FALSE(currentAlert()) << currentAlert()->message().toStdString();
    EXPECT_TRUE(panelShown());
}

TEST_F(FilterBar, ServerListsOfTheWrongShapeOpenWhatTheyCan)
{
    // Only one list for three segments; odd records in it.
    screen->bar->setAllDataArray(json(R"([[{"name":7,"id":1,"minClass":"none"},"text",{"minClass":{"a":1}}]])"));
    ASSERT_TRUE(tapSegment(2)); // no list for this segment: an empty panel
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(screen->panel->leftTableView()->numberOfRowsInSection(0), 0);

    ASSERT_TRUE(tapSegment(0));
    EXPECT_EQ(screen->panel->number(), 1); // a minClass that is no list gives no second column
    EXPECT_EQ(screen->panel->leftTableView()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(leftCell(0)->textLabel()->text(), "7");
    EXPECT_EQ(leftCell(1)->textLabel()->text(), "");
    // Row 2 has no name, so the segment's title becomes empty.
    ASSERT_TRUE(tapRow(screen->panel->leftTableView(), 2));
    ASSERT_EQ(screen->reports.size(), 1u);
    EXPECT_EQ(screen->bar->array()[0]->text(), "");

    // Segment index 5 does not exist, and this call must not fail. Neither must the following data
    // that is an object rather than a list, after which segment 1 still opens a panel.
    screen->bar->refreshTheSelectLabelText("x", 5); // no such segment
    screen->bar->setAllDataArray(json("{}"));
    ASSERT_TRUE(tapSegment(1));
    EXPECT_TRUE(panelShown());
}

TEST_F(FilterBar, APanelWithoutDelegateOperationsStillClosesOnAChoice)
{
    // A delegate with only the base class's operations: choices must still close the panel.
    auto silent = std::make_shared<SelectListViewDelegate>();
    screen->panel->setDelegate(silent);
    ASSERT_TRUE(tapSegment(2));
    ASSERT_TRUE(tapRow(screen->panel->leftTableView(), 0));
    EXPECT_FALSE(panelShown());

    // With no delegate at all, choosing in both columns closes the panel but leaves the segment's
    // title as it was.
    screen->panel->setDelegate(nullptr);
    ASSERT_TRUE(tapSegment(0));
    ASSERT_TRUE(tapRow(screen->panel->leftTableView(), 1));
    ASSERT_TRUE(tapRow(screen->panel->rightTableView(), 1));
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(screen->reports.empty());
    EXPECT_EQ(screen->bar->array()[0]->text(), "分类");

    // A bar whose delegate is gone still colours its segments.
    screen->bar->setDelegate(nullptr);
    ASSERT_TRUE(tapSegment(1));
    EXPECT_EQ(screen->bar->array()[1]->textColor(), kTheme);
    EXPECT_EQ(screen->bar->array()[0]->textColor(), plat::Color::grayColor());
}

// The segment header nothing builds: its frame is all it takes.
TEST(HeadSegment, TakesOnlyItsFrame)
{
    // A bare view used as the baseline for the default background, tag and interaction flag.
    const plat::View plain(QRectF(0, 0, 1, 1));
    auto view = HeadSegmentView::initWithFrame(QRectF(0, 64, 320, 40), json(R"(["全部","附近"])"), 1);
    EXPECT_EQ(view->frame(), QRectF(0, 64, 320, 40));
    EXPECT_TRUE(view->subviews().empty());
    EXPECT_EQ(view->backgroundColor(), plain.backgroundColor());
    EXPECT_EQ(view->tag(), plain.tag());
    EXPECT_EQ(view->isUserInteractionEnabled(), plain.isUserInteractionEnabled());
    // Anything given for the titles and number is ignored, bad input included.
    EXPECT_TRUE(HeadSegmentView::initWithFrame(QRectF(), json("{}"), -7)->subviews().empty());
}
