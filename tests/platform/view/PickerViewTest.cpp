/*
 * Tests PickerView against a two-wheel source that records every reported selection. Setting rows,
 * clamping and reloading must not report; drags and taps settle on a row and report it once.
 * DatePicker is then checked in date and time modes: its wheel titles, clamping to minimum and
 * maximum dates, day clamping when the month changes, ValueChanged counts, and the locale it
 * picks. The fixture adds the picker to a window before wiring its source, and at() turns wheel
 * rows into window points for the drag and tap helpers.
 */
#include "platform/view/DatePicker.h"
#include "platform/view/PickerView.h"
#include "platform/view/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace testing_support;
using plat::PickerView;

namespace {

// Two wheels: 10 numbers and 3 words.
struct Wheels : plat::PickerViewDataSource, plat::PickerViewDelegate {
    // Each didSelectRow call in order, so a test can tell a reported choice from a silent set.
    std::vector<std::pair<int, int>> selected; // (row, component)
    int numberOfComponentsInPickerView(PickerView &) override { return 2; }
    int numberOfRowsInComponent(PickerView &, int component) override { return component == 0 ? 10 : 3; }
    QString titleForRow(PickerView &, int row, int component) override
    {
        // QStringList::value gives an empty string for a row past the three words.
        return component == 0 ? QString::number(row) : QStringList{"男", "女", "保密"}.value(row);
    }
    void didSelectRow(PickerView &, int row, int component) override { selected.emplace_back(row, component); }
};

struct PickerFixture : ::testing::Test {
    std::shared_ptr<plat::Window> window = std::make_shared<plat::Window>();
    // At y 352 with height 216 the picker sits at the window's bottom.
    std::shared_ptr<PickerView> picker = std::make_shared<PickerView>(QRectF(0, 352, 320, 216));
    std::shared_ptr<Wheels> wheels = std::make_shared<Wheels>();

    PickerFixture()
    {
        window->addSubview(picker);
        picker->setDataSource(wheels);
        picker->setDelegate(wheels);
    }
    // The centre of a component's wheel in window coordinates, `rows` rows below the band.
    QPointF at(int component, double rows = 0)
    {
        // Positive rows are below the centre band, negative above; converting to nullptr gives
        // window coordinates, which the drag and tap helpers use.
        const QRectF col = picker->rectForComponent(component);
        return picker->convertPointToView(
            QPointF(col.center().x(), col.center().y() + rows * picker->rowHeightForComponent(component)), nullptr);
    }
};

} // namespace

TEST_F(PickerFixture, SelectRowSetsWithoutReporting)
{
    EXPECT_EQ(picker->numberOfComponents(), 2);
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 10);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    // Whether animated or not, selectRow only sets; the empty log after the wheels stop shows
    // neither call reported.
    picker->selectRow(7, 0, false);
    picker->selectRow(2, 1, true);
    EXPECT_EQ(picker->selectedRowInComponent(0), 7);
    EXPECT_EQ(picker->selectedRowInComponent(1), 2);
    // Component 0 has 10 rows, so 99 clamps to row 9. Component 5 does not exist and reads as -1.
    picker->selectRow(99, 0, false); // clamped
    EXPECT_EQ(picker->selectedRowInComponent(0), 9);
    EXPECT_EQ(picker->selectedRowInComponent(5), -1);
    // Waits out the animated selection so a late report would still be caught.
    ASSERT_TRUE(waitUntil([&] { return !picker->isTurning(); }));
    EXPECT_TRUE(wheels->selected.empty());

    // Reloading keeps a selection that still exists.
    picker->reloadAllComponents();
    // Row 9 still exists after reload, so it stays selected.
    EXPECT_EQ(picker->selectedRowInComponent(0), 9);
}

TEST_F(PickerFixture, DragTurnsAWheelAndReportsTheRowItSettlesOn)
{
    picker->selectRow(5, 0, false);
    // Up by three rows and a bit: settles three rows further.
    drag(window, at(0), at(0, -3.2), 10);
    // From row 5, a 3.2-row upward drag settles on the nearest row, 5 + 3 = 8, reported once as
    // (8, 0).
    ASSERT_TRUE(waitUntil([&] { return !wheels->selected.empty(); }));
    EXPECT_EQ(wheels->selected, (std::vector<std::pair<int, int>>{{8, 0}}));
    EXPECT_EQ(picker->selectedRowInComponent(0), 8);
    EXPECT_EQ(picker->selectedRowInComponent(1), 0); // the other wheel did not move

    // Past the end it stops at the last row.
    wheels->selected.clear();
    // Component 1 has 3 rows; six rows up from row 0 overshoots and stops at row 2.
    drag(window, at(1), at(1, -6), 10);
    ASSERT_TRUE(waitUntil([&] { return !wheels->selected.empty(); }));
    EXPECT_EQ(wheels->selected, (std::vector<std::pair<int, int>>{{2, 1}}));

    // A drag that ends where it began reports nothing.
    wheels->selected.clear();
    // A 0.2-row move settles back on its row, so nothing is reported.
    drag(window, at(0), at(0, 0.2), 4);
    ASSERT_TRUE(waitUntil([&] { return !picker->isTurning(); }));
    EXPECT_TRUE(wheels->selected.empty());
}

TEST_F(PickerFixture, TapAboveOrBelowTheBandSelectsThatRow)
{
    picker->selectRow(4, 0, false);
    // From row 4, a tap two rows below selects 6. The next tap, one row above the band now on 6,
    // selects 5.
    tapAt(window, at(0, 2));
    ASSERT_TRUE(waitUntil([&] { return !wheels->selected.empty(); }));
    EXPECT_EQ(wheels->selected.back(), std::make_pair(6, 0));
    tapAt(window, at(0, -1));
    ASSERT_TRUE(waitUntil([&] { return wheels->selected.size() == 2; }));
    EXPECT_EQ(wheels->selected.back(), std::make_pair(5, 0));
    // A tap on the band itself changes nothing.
    tapAt(window, at(0));
    ASSERT_TRUE(waitUntil([&] { return !picker->isTurning(); }));
    EXPECT_EQ(wheels->selected.size(), 2u);
}

TEST(DatePicker, ChineseWheelsClampAndValueChanged)
{
    auto window = std::make_shared<plat::Window>();
    auto picker = std::make_shared<plat::DatePicker>(QRectF(0, 368, 320, 200));
    window->addSubview(picker);
    picker->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    picker->setDatePickerMode(plat::DatePickerMode::Date);
    int changes = 0;
    // Counts ValueChanged events: none are expected from setters, one per drag that moves the
    // date.
    picker->addTarget([&](plat::Control &) { ++changes; }, plat::ControlEventValueChanged);

    picker->setDate(QDateTime(QDate(1990, 1, 2), QTime(0, 0), QTimeZone::utc()), false);
    EXPECT_EQ(picker->date(), QDateTime(QDate(1990, 1, 2), QTime(0, 0), QTimeZone::utc()));
    auto wheels = picker->pickerView();
    ASSERT_EQ(wheels->numberOfComponents(), 3);
    auto title = [&](int component) {
        return wheels->delegate()->titleForRow(*wheels, wheels->selectedRowInComponent(component), component);
    };
    // Wheels show local dates, so expectations use the UTC instant's local date.
    const QDate local = picker->date().toLocalTime().date();
    EXPECT_EQ(title(0), QStringLiteral("%1年").arg(local.year()));
    EXPECT_EQ(title(1), QStringLiteral("%1月").arg(local.month()));
    EXPECT_EQ(title(2), QStringLiteral("%1日").arg(local.day()));
    EXPECT_EQ(changes, 0); // setting is not a change

    // Bounds move the date; setting outside them clamps.
    const QDateTime min(QDate(2000, 3, 10), QTime(12, 0));
    const QDateTime max(QDate(2001, 6, 20), QTime(12, 0));
    picker->setMinimumDate(min);
    picker->setMaximumDate(max);
    // Setting the minimum pulls the 1990 date up to it without an event; likewise 2030 comes down
    // to the maximum.
    EXPECT_EQ(picker->date(), min);
    picker->setDate(QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
    EXPECT_EQ(picker->date(), max);
    // Years run only from the minimum's to the maximum's.
    EXPECT_EQ(wheels->numberOfRowsInComponent(0), 2); // 2000 and 2001
    EXPECT_EQ(changes, 0);

    // Turning the month wheel past the maximum: the date stays at the maximum, nothing changes.
    window->layoutIfNeeded();
    auto monthAt = [&](double rows) {
        const QRectF col = wheels->rectForComponent(1);
        // The offset assumes month rows 32 points high.
        return wheels->convertPointToView(QPointF(col.center().x(), col.center().y() + rows * 32), nullptr);
    };
    // From June 2001, the maximum, moving two months later would pass it, so the date stays and
    // nothing is reported.
    drag(window, monthAt(0), monthAt(-2), 8);
    ASSERT_TRUE(waitUntil([&] { return !wheels->isTurning(); }));
    EXPECT_EQ(picker->date(), max);
    EXPECT_EQ(changes, 0);
    // Down two months: April 2001.
    drag(window, monthAt(0), monthAt(2), 8);
    // Two rows down from June is April, and the day 20 is kept, giving 20 April 2001 and the first
    // change.
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));
    EXPECT_EQ(picker->date().date(), QDate(2001, 4, 20));
    EXPECT_EQ(title(1), QStringLiteral("4月"));
    // A day that April lacks: 31 May then April gives 30 April.
    picker->setDate(QDateTime(QDate(2001, 5, 31), QTime(12, 0)));
    // May has 31 day rows. One month back to April leaves 30 rows and clamps day 31 to 30.
    EXPECT_EQ(wheels->numberOfRowsInComponent(2), 31);
    drag(window, monthAt(0), monthAt(1), 8);
    ASSERT_TRUE(waitUntil([&] { return changes == 2; }));
    EXPECT_EQ(picker->date().date(), QDate(2001, 4, 30));
    EXPECT_EQ(wheels->numberOfRowsInComponent(2), 30);
}

TEST(DatePicker, TimeModeHasHourAndMinuteWheels)
{
    auto picker = std::make_shared<plat::DatePicker>();
    picker->setDatePickerMode(plat::DatePickerMode::Time);
    picker->setDate(QDateTime(QDate(2014, 5, 6), QTime(9, 5)));
    auto wheels = picker->pickerView();
    ASSERT_EQ(wheels->numberOfComponents(), 2);
    // In Time mode rows are the hour and minute themselves, so 9:05 selects rows 9 and 5, and
    // minute titles use two digits.
    EXPECT_EQ(wheels->selectedRowInComponent(0), 9);
    EXPECT_EQ(wheels->selectedRowInComponent(1), 5);
    EXPECT_EQ(wheels->delegate()->titleForRow(*wheels, 5, 1), "05");
}

TEST(DatePicker, FollowsTheAppLocaleUnlessGivenOne)
{
    // Whatever the desktop's locale, a new picker speaks the phone's: year, month, day, in Chinese.
    const QLocale desktop = QLocale();
    // The default is en_US only while the picker is built and is restored right after, so zh_CN
    // shows the picker does not take the default locale when constructed.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto picker = std::make_shared<plat::DatePicker>();
    QLocale::setDefault(desktop);
    picker->setDatePickerMode(plat::DatePickerMode::Date);
    EXPECT_EQ(picker->locale().name(), "zh_CN");
    picker->setDate(QDateTime(QDate(2014, 1, 2), QTime(12, 0)));
    auto wheels = picker->pickerView();
    ASSERT_EQ(wheels->numberOfComponents(), 3);
    auto titleOf = [&](int row, int component) { return wheels->delegate()->titleForRow(*wheels, row, component); };
    QStringList months;
    for (int row = 0; row < wheels->numberOfRowsInComponent(1); ++row)
        months << titleOf(row, 1);
    EXPECT_EQ(months, QStringList({"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"}));
    EXPECT_EQ(titleOf(wheels->selectedRowInComponent(0), 0), "2014年");
    EXPECT_EQ(titleOf(wheels->selectedRowInComponent(2), 2), "2日");

    // A locale set on the picker still wins: month, day, year in its words.
    picker->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(titleOf(0, 0), "January");
    EXPECT_EQ(titleOf(wheels->selectedRowInComponent(2), 2), "2014");
}
