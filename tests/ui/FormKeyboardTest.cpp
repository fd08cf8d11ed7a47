/*
 * Exercises the form helpers for tables of text fields: finding the edited row, moving focus with
 * the return key, keeping the edited row visible while the keyboard is up, a tap-catching overlay
 * that ends editing, text-field factories and view-tree walks. Form serves cells and is the
 * delegate of every field it builds; its return handler calls the next-field helper on the table
 * it holds weakly. FormFixture builds the window, host and table, and each fixture test must call
 * show before looking up fields or the edited row. TearDown stops keyboard watching on whatever
 * table a test left.
 */
#include "ui/HUIKeyBoardDismissView.h"
#include "ui/HUIKeyboard.h"
#include "ui/UITableViewTextFieldAdditions.h"
#include "ui/UITextFieldHUIAddition.h"
#include "ui/UIViewHierarchyAdditions.h"

#include "platform/core/NotificationCenter.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextTesting.h"
#include "tests/support/ViewTesting.h"

#include <gtest/gtest.h>

#include <set>

using namespace testing_support;
using namespace UITableViewTextFieldAdditions;
using plat::IndexPath;

namespace {

// A form: rows with a text field, except the rows listed as plain. The return key moves on.
class Form : public plat::TableViewDataSource, public plat::TextFieldDelegate,
             public std::enable_shared_from_this<Form> {
public:
    // One entry per section giving its row count; the braces make a single section of three rows,
    // not three sections.
    std::vector<int> rows{3};
    // Rows listed here get a cell with no text field, so the focus helpers must skip them.
    std::set<IndexPath> plain;
    // Held weakly so the form does not hold the table; the return handler does nothing once the
    // table is gone.
    std::weak_ptr<plat::TableView> table;
    // Counts cells built fresh, as opposed to dequeued for reuse.
    int cellsMade = 0;

    int numberOfSectionsInTableView(plat::TableView &) override { return int(rows.size()); }
    // at() throws for a section past the end of rows.
    int numberOfRowsInSection(plat::TableView &, int section) override { return rows.at(size_t(section)); }
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &t, const IndexPath &ip) override
    {
        // The two reuse identifiers keep field cells and plain cells in separate pools, so a
        // reused field cell never lands on a plain row.
        const bool field = !plain.count(ip);
        const QString id = field ? "field" : "plain";
        auto cell = t.dequeueReusableCellWithIdentifier(id);
        if (!cell) {
            ++cellsMade;
            cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Default, id);
            if (field) {
                auto f = std::make_shared<plat::TextField>(QRectF(100, 7, 200, 30));
                // weak_from_this needs the Form to be owned by a shared_ptr, which the fixture's
                // make_shared provides.
                f->setDelegate(weak_from_this());
                cell->contentView()->addSubview(f);
            }
        }
        // Text and placeholder are set on every call because a dequeued cell still carries the
        // previous row's values.
        cell->textLabel()->setText(QString("%1-%2").arg(ip.section).arg(ip.row));
        // textFieldForCell gives null for plain cells and, as the first test expects, for a
        // disabled field, so only live field cells get a placeholder.
        if (auto f = textFieldForCell(cell))
            f->setPlaceholder(QString("field %1-%2").arg(ip.section).arg(ip.row));
        return cell;
    }
    bool textFieldShouldReturn(plat::TextField &) override
    {
        // Moves focus to the next field in the table while the table still exists.
        if (auto t = table.lock())
            makeNextCellWithTextFieldFirstResponder(t);
        return false;
    }
};

struct FormFixture : ::testing::Test {
    std::shared_ptr<plat::Window> window = std::make_shared<plat::Window>();
    // A full-screen host; the table sits inside it at y 64 unless a test passes another frame.
    std::shared_ptr<plat::View> host = std::make_shared<plat::View>(QRectF(0, 0, 320, 568));
    std::shared_ptr<Form> form = std::make_shared<Form>();
    std::shared_ptr<plat::TableView> table;

    // Replaces the form's rows and plain set, then builds a new table; show must run before
    // field() or edited(), which dereference the table.
    void show(std::vector<int> rows, std::set<IndexPath> plain = {}, QRectF frame = QRectF(0, 64, 320, 504))
    {
        form->rows = std::move(rows);
        form->plain = std::move(plain);
        table = std::make_shared<plat::TableView>(frame);
        form->table = table;
        table->setDataSource(form);
        window->setBackgroundColor(plat::Color::whiteColor());
        window->addSubview(host);
        host->addSubview(table);
        window->makeKeyAndVisible();
        // Lays out so the visible cells exist before field() asks the table for them.
        window->layoutIfNeeded();
    }
    // Null for a plain row or for a disabled field.
    std::shared_ptr<plat::TextField> field(IndexPath ip) { return textFieldForCell(table->cellForRowAtIndexPath(ip)); }
    std::optional<IndexPath> edited() { return indexPathForFirstResponder(table); }
    void TearDown() override
    {
        // The table stays null when a test never called show.
        if (table)
            endWatchingForKeyboardStateChanges(table);
    }
};

} // namespace

// With no rows or no sections nothing is edited and the next-field helper is a no-op; after a
// reload with two sections a tap focuses a field and typing goes into it.
TEST_F(FormFixture, FindsEditedRowAndNoneWithoutSections)
{
    // One section holding zero rows.
    show({0});
    EXPECT_FALSE(edited());
    // An empty vector means zero sections.
    form->rows = {};
    table->reloadData();
    EXPECT_FALSE(edited());
    EXPECT_FALSE(currentFirstResponderTextField(table));
    makeNextCellWithTextFieldFirstResponder(table); // nothing to move to, nothing breaks

    form->rows = {2, 3};
    table->reloadData();
    window->layoutIfNeeded();
    // A null cell yields a null field rather than a crash.
    EXPECT_FALSE(textFieldForCell(nullptr));
    ASSERT_TRUE(tap(field({1, 2})));
    EXPECT_EQ(edited(), (IndexPath{1, 2}));
    EXPECT_EQ(currentFirstResponderTextField(table), field({1, 2}));
    typeText(field({1, 2}), "abc");
    EXPECT_EQ(field({1, 2})->text(), "abc");

    // A disabled field does not count.
    field({0, 1})->setEnabled(false);
    EXPECT_FALSE(textFieldForCell(table->cellForRowAtIndexPath({0, 1})));
}

// With {3, 1} rows and 0-1 plain the fields are 0-0, 0-2 and 1-0: return goes 0-0 to 0-2 skipping
// the plain row, then to the next section, then wraps to the top.
TEST_F(FormFixture, ReturnKeyMovesToNextFieldSkippingPlainRowsAndWrapsOnce)
{
    show({3, 1}, {{0, 1}});
    ASSERT_TRUE(tap(field({0, 0})));
    // The typed text must survive focus leaving and coming back to the same field.
    typeText(field({0, 0}), "张三");
    pressReturn(field({0, 0}));
    EXPECT_EQ(edited(), (IndexPath{0, 2}));
    pressReturn(field({0, 2}));
    EXPECT_EQ(edited(), (IndexPath{1, 0}));
    pressReturn(field({1, 0}));
    EXPECT_EQ(edited(), (IndexPath{0, 0})) << "wraps to the first field from the top";
    EXPECT_EQ(field({0, 0})->text(), "张三");
}

// With nothing edited the search starts after row 0, so for {3} with 0-1 plain it lands on 0-2,
// not 0-0, and it never wraps.
TEST_F(FormFixture, NextWithNothingEditedNeverChoosesFirstRowNorWraps)
{
    show({3}, {{0, 1}});
    makeNextCellWithTextFieldFirstResponder(table);
    EXPECT_EQ(edited(), (IndexPath{0, 2}));

    // Only row 0 has a field: nothing is focused.
    field({0, 2})->resignFirstResponder();
    // Now only 0-0 has a field, and since the search starts after it and does not wrap, nothing
    // gets focus.
    form->plain = {{0, 1}, {0, 2}};
    table->reloadData();
    window->layoutIfNeeded();
    makeNextCellWithTextFieldFirstResponder(table);
    EXPECT_FALSE(edited());
}

TEST_F(FormFixture, OffscreenRowIsScrolledInAndFocusedLater)
{
    // A 220-point table shows five rows of 44 points, so most of the 30 rows start off screen.
    show({30}, {}, QRectF(0, 64, 320, 220)); // five rows on screen
    auto visible = table->indexPathsForVisibleRows();
    ASSERT_FALSE(visible.empty());
    const IndexPath lastShown = visible.back();
    // Guards that the next row is close enough to test scrolling and not the end of the section.
    ASSERT_LT(lastShown.row, 8);
    ASSERT_TRUE(tap(field(lastShown)));
    pressReturn(field(lastShown));
    // The row just below the last visible one, which is off screen when return is pressed.
    const IndexPath next{0, lastShown.row + 1};
    EXPECT_NE(edited(), next) << "the off-screen row is focused only after the delay";
    ASSERT_TRUE(waitUntil([&] { return edited() == next; }));
    // rectForRowAtIndexPath is in content coordinates, so the visible area is contentOffset plus
    // bounds size.
    const QRectF row = table->rectForRowAtIndexPath(next);
    // The scroll may still be settling when the focus lands.
    EXPECT_TRUE(waitUntil([&] { return QRectF(table->contentOffset(), table->bounds().size()).contains(row); }))
        << "the focused row is on screen";

    // The row range helper.
    EXPECT_TRUE(UITableViewTextFieldAdditions::indexPath({1, 0}, {0, 5}, {2, 0}));
    // indexPath(x, from, to) holds when x lies between the bounds in section-then-row order,
    // bounds included: {1,0} lies between {0,5} and {2,0}, and equal bounds match.
    EXPECT_TRUE(UITableViewTextFieldAdditions::indexPath({0, 5}, {0, 5}, {0, 5}));
    // {0,4} falls before the start and {2,1} and {3,0} after the end.
    EXPECT_FALSE(UITableViewTextFieldAdditions::indexPath({0, 4}, {0, 5}, {2, 0}));
    EXPECT_FALSE(UITableViewTextFieldAdditions::indexPath({2, 1}, {0, 5}, {2, 0}));
    EXPECT_FALSE(UITableViewTextFieldAdditions::indexPath({3, 0}, {0, 5}, {2, 0}));
    // A search whose start {1,0} lies past its end {0,0} finds nothing and returns false.
    EXPECT_FALSE(makeNextCellWithTextFieldFirstResponderFromIndexPath(table, {1, 0}, {0, 0}));
}

// Two observers are registered; the table's frame ends at 568 and the keyboard's top is 568 - 216
// = 352, so the bottom insets become 216, and row 6 scrolls to offset 6 * 44 = 264.
TEST_F(FormFixture, KeyboardKeepsEditedRowVisibleUntilItHides)
{
    show({20});
    beginWatchingForKeyboardStateChanges(table);
    EXPECT_EQ(notificationObservers(table).size(), 2u);

    table->setContentOffset(QPointF(0, 0));
    window->layoutIfNeeded();
    ASSERT_TRUE(tap(field({0, 6})));
    ASSERT_TRUE(waitUntil([] { return HUIKeyboard::isShown(); }));
    // Table bottom 568, keyboard top 568 - 216.
    EXPECT_EQ(table->contentInset(), (plat::EdgeInsets{0, 0, 216, 0}));
    EXPECT_EQ(table->scrollIndicatorInsets(), (plat::EdgeInsets{0, 0, 216, 0}));
    ASSERT_TRUE(waitUntil([&] { return std::abs(table->contentOffset().y() - 6 * 44) < 0.5; }))
        << "edited row scrolled to the top, offset " << table->contentOffset().y();
    renderToArtifact(window, "form_keyboard.png");

    // Moving to the next field keeps the keyboard up.
    int hides = 0;
    // Counts hide notifications to prove moving between fields never hides the keyboard.
    auto token = plat::NotificationCenter::defaultCenter().addObserverForName(
        HUIKeyboard::DidHideNotification, {}, [&](const plat::Notification &) { ++hides; });
    pressReturn(field({0, 6}));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(edited(), (IndexPath{0, 7}));
    EXPECT_EQ(hides, 0);

    // Ending editing hides the keyboard once, and the insets fall back to zero.
    host->endEditing(true);
    ASSERT_TRUE(waitUntil([] { return !HUIKeyboard::isShown(); }));
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(table->contentInset(), plat::EdgeInsets{});
    EXPECT_EQ(table->scrollIndicatorInsets(), plat::EdgeInsets{});
    plat::NotificationCenter::defaultCenter().removeObserver(token);

    // The observers do not keep the table.
    endWatchingForKeyboardStateChanges(table);
    EXPECT_TRUE(notificationObservers(table).empty());
    beginWatchingForKeyboardStateChanges(table);
    // After watching starts again, releasing the table must free it; the observers must not keep
    // it alive.
    std::weak_ptr<plat::TableView> weak = table;
    table->removeFromSuperview();
    table.reset();
    EXPECT_TRUE(weak.expired());
    // Posting after the table is freed must not reach it.
    plat::NotificationCenter::defaultCenter().postNotificationName(HUIKeyboard::DidShowNotification);
}

TEST_F(FormFixture, KeyboardNotReachingTableLeavesInsetsButScrollsEditedRow)
{
    // A frame from 64 to 264 ends above the keyboard's top at 352, so no inset is needed.
    show({20}, {}, QRectF(0, 64, 320, 200)); // ends at 264, above the keyboard
    beginWatchingForKeyboardStateChanges(table);
    const plat::EdgeInsets before = table->contentInset();
    ASSERT_TRUE(tap(field({0, 2})));
    ASSERT_TRUE(waitUntil([] { return HUIKeyboard::isShown(); }));
    EXPECT_EQ(table->contentInset(), before);
    // The edited row still scrolls to the top: offset 2 * 44 = 88.
    ASSERT_TRUE(waitUntil([&] { return std::abs(table->contentOffset().y() - 2 * 44) < 0.5; }));

    // A notification without a frame still scrolls and changes no insets.
    plat::NotificationCenter::defaultCenter().postNotificationName(HUIKeyboard::DidShowNotification);
    EXPECT_EQ(table->contentInset(), before);
}

// The overlay covers its host; only taps on pass-through views go through, while all others, the
// covered field included, end editing.
TEST(KeyBoardDismissView, TapOutsideEndsEditingAndPassThroughViewsKeepTheirTouches)
{
    auto window = std::make_shared<plat::Window>();
    auto host = std::make_shared<plat::View>(QRectF(0, 0, 320, 568));
    auto field = std::make_shared<plat::TextField>(QRectF(20, 100, 280, 30));
    auto box = std::make_shared<plat::View>(QRectF(0, 300, 320, 100));
    auto button = plat::Button::buttonWithType(plat::ButtonType::System);
    button->setFrame(QRectF(20, 10, 100, 40));
    button->setTitle("获取验证码");
    int taps = 0;
    button->addTarget([&](plat::Control &) { ++taps; }, plat::ControlEventTouchUpInside);
    window->addSubview(host);
    host->addSubview(field);
    host->addSubview(box);
    box->addSubview(button);
    window->makeKeyAndVisible();

    // A null host makes the call a no-op.
    HUIKeyBoardDismissView::addKeyBoardDismissViewOnView(nullptr, {button}); // nothing happens
    // The null entry is dropped from the pass-through list; the overlay is added last, so it lies
    // above the field and box.
    HUIKeyBoardDismissView::addKeyBoardDismissViewOnView(host, {nullptr, button});
    ASSERT_EQ(host->subviews().size(), 3u);
    auto overlay = std::dynamic_pointer_cast<HUIKeyBoardDismissView>(host->subviews().back());
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->frame(), host->bounds());
    EXPECT_EQ(overlay->passthroughViews(), (std::vector<std::shared_ptr<plat::View>>{button}));
    host->setFrame(QRectF(0, 0, 320, 500));
    // The overlay's frame follows the host's bounds when the host is resized.
    EXPECT_EQ(overlay->frame(), QRectF(0, 0, 320, 500)) << "resizes with its host";

    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_TRUE(tap(button));
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(field->isFirstResponder()) << "a pass-through tap keeps the keyboard";

    // Beside the button but inside its superview: the overlay takes it.
    tapAt(window, QPointF(200, 330));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(taps, 1);

    // A tap on the covered field also only ends editing.
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_TRUE(tap(field));
    EXPECT_FALSE(field->isFirstResponder());

    // Adds a second overlay with no pass-through views; the remove call takes both away, and a
    // null host is ignored.
    HUIKeyBoardDismissView::addKeyBoardDismissViewOnView(host, {});
    HUIKeyBoardDismissView::removeKeyBoardDismissViewsOnView(host);
    HUIKeyBoardDismissView::removeKeyBoardDismissViewsOnView(nullptr);
    // Back to the field and the box only.
    EXPECT_EQ(host->subviews().size(), 2u);
    ASSERT_TRUE(tap(field));
    EXPECT_TRUE(field->isFirstResponder()) << "without the overlay the field takes the tap";
}

// Besides the passed values the factory sets the clear button to show while editing; the done bar
// starts zero wide with flexible width, and its Done item sits after a flexible space.
TEST(FormTextFieldHelpers, FactoryAndDoneBarEndEditing)
{
    auto delegate = std::make_shared<plat::TextFieldDelegate>();
    auto field = UITextFieldHUIAddition::textFieldWithDelegate(delegate, QRectF(20, 100, 280, 30), nullptr,
                                                               plat::KeyboardType::NumberPad,
                                                               plat::ReturnKeyType::Next, "手机号");
    EXPECT_EQ(field->frame(), QRectF(20, 100, 280, 30));
    EXPECT_EQ(field->delegate(), delegate);
    EXPECT_EQ(field->keyboardType(), plat::KeyboardType::NumberPad);
    EXPECT_EQ(field->returnKeyType(), plat::ReturnKeyType::Next);
    EXPECT_EQ(field->placeholder(), "手机号");
    EXPECT_EQ(field->clearButtonMode(), plat::TextFieldViewMode::WhileEditing);

    auto window = std::make_shared<plat::Window>();
    window->setBackgroundColor(plat::Color::whiteColor());
    window->addSubview(field);
    int done = 0;
    auto bar = UITextFieldHUIAddition::inputAccessoryViewWithHeight(44, "完成", [&](plat::BarButtonItem &) {
        ++done;
        window->endEditing(true);
    });
    EXPECT_EQ(bar->frame(), QRectF(0, 0, 0, 44));
    EXPECT_EQ(bar->autoresizingMask(), unsigned(plat::FlexibleWidth));
    ASSERT_EQ(bar->items().size(), 2u);
    EXPECT_TRUE(bar->items()[0]->isSpace());
    EXPECT_EQ(bar->items()[1]->title(), "完成");
    EXPECT_EQ(bar->items()[1]->style(), plat::BarButtonItemStyle::Done);
    // Above the keyboard's area.
    bar->setFrame(QRectF(0, 568 - HUIKeyboard::kHeight - 44, 320, 44));
    window->addSubview(bar);
    window->makeKeyAndVisible();

    ASSERT_TRUE(tap(field));
    typeText(field, "138a");
    EXPECT_EQ(field->text(), "138a") << "the number pad is a hint: the field keeps what is typed";
    ASSERT_TRUE(field->isFirstResponder());
    auto doneButton = bar->buttonForItem(bar->items()[1]);
    ASSERT_TRUE(doneButton);
    // The flexible space pushes Done to the right edge of the 320-wide bar.
    EXPECT_GT(doneButton->frame().left(), 200);
    renderToArtifact(window, "form_done_bar.png");
    ASSERT_TRUE(tap(doneButton));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(field->isFirstResponder());

    // The variant taking three titles and empty handlers is expected to give null.
    EXPECT_FALSE(UITextFieldHUIAddition::inputAccessoryViewWithHeight(44, "上一个", "下一个", "完成", {}, {}, {}));
}

// allSubviews lists the root and then each subtree depth first; visitSubviewsForView visits the
// view and its direct children only.
TEST(ViewHierarchy, ListsDepthFirstAndVisitsOneLevel)
{
    auto root = std::make_shared<plat::View>();
    auto a = std::make_shared<plat::View>(), a1 = std::make_shared<plat::View>(), a2 = std::make_shared<plat::View>();
    auto b = std::make_shared<plat::View>(), b1 = std::make_shared<plat::View>();
    root->addSubview(a);
    a->addSubview(a1);
    a->addSubview(a2);
    root->addSubview(b);
    b->addSubview(b1);
    using Views = std::vector<std::shared_ptr<plat::View>>;
    // Pre-order: a's children come before b.
    EXPECT_EQ(UIViewHierarchyAdditions::allSubviews(root), (Views{root, a, a1, a2, b, b1}));
    EXPECT_EQ(UIViewHierarchyAdditions::allSubviewsForView(b), (Views{b, b1}));
    EXPECT_TRUE(UIViewHierarchyAdditions::allSubviews(nullptr).empty());

    std::vector<plat::View *> seen;
    UIViewHierarchyAdditions::visitSubviewsForView(root, [&](plat::View &v) { seen.push_back(&v); });
    // The grandchildren a1, a2 and b1 are not visited.
    EXPECT_EQ(seen, (std::vector<plat::View *>{root.get(), a.get(), b.get()}));
    seen.clear();
    UIViewHierarchyAdditions::visitAllSubviewsWithBlock(a, [&](plat::View &v) { seen.push_back(&v); });
    // a's children are leaves, so this walk over a gives a and both children.
    EXPECT_EQ(seen, (std::vector<plat::View *>{a.get(), a1.get(), a2.get()}));
}
