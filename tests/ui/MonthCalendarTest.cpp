/*
 * Tests the month calendar. JDateTime gives each month's first weekday from 1 for Monday to 7 for
 * Sunday, its length, and a 42-title grid that starts on a Monday with the tail of the month
 * before. JLeadPlanViewController shows that grid as 42 JButtons tagged 200 to 241. It greys days
 * outside the month, shows today, marks listed days up to today, pages months from its title bar,
 * and reports a tapped day of the shown month to its delegate as year, month and day digits.
 * JButton takes its size from a type number. Today is fixed through setTodayForTesting, so no
 * result depends on the clock.
 */
#include "ui/JButton.h"
#include "ui/JDateTime.h"
#include "ui/JLeadPlanViewController.h"

#include "platform/core/Image.h"
#include "platform/view/Label.h"
#include "platform/view/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class CalendarRecorder : public JLeadPlanViewControllerDelegate {
public:
    // Collects every date string the calendar reports, in order.
    void theSelectDate(const QString &date) override { dates << date; }
    QStringList dates;
};

// A calendar shown in a window, with today fixed.
struct Shown {
    // Today is set before the controller is created and cleared by the destructor, so the override
    // does not carry into other tests. ay holds the days to mark.
    explicit Shown(const QDate &today, const QVariantList &ay = {})
    {
        JLeadPlanViewController::setTodayForTesting(today);
        calendar = std::make_shared<JLeadPlanViewController>();
        calendar->setAy(ay);
        calendar->setType("1");
        calendar->setDelegate(recorder);
        window = std::make_shared<plat::Window>();
        calendar->view()->setFrame(QRectF(0, 0, 320, 568));
        window->addSubview(calendar->view());
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    ~Shown() { JLeadPlanViewController::setTodayForTesting(std::nullopt); }

    QStringList titles() const
    {
        QStringList out;
        // Cells are tagged in grid order from 200, so this list lines up item by item with
        // GetDayArrayByYear.
        for (int i = 0; i < JLeadPlanViewController::kCellCount; ++i)
            out << calendar->cellWithTag(200 + i)->currentTitle();
        return out;
    }
    std::shared_ptr<JButton> cell(int tag) const { return calendar->cellWithTag(tag); }
    QString buttonTitle(int tag) const
    {
        // The dynamic cast gives null if the tag belongs to a view of another kind.
        return std::dynamic_pointer_cast<plat::Button>(findTag(calendar->view(), tag))->currentTitle();
    }
    QString labelText(int tag) const
    {
        return std::dynamic_pointer_cast<plat::Label>(findTag(calendar->view(), tag))->text();
    }
    bool isToday(int tag) const
    {
        // Today and marks are recognised only by the cell's normal-state background image.
        return cell(tag)->backgroundImageForState(plat::ControlStateNormal) ==
               plat::Image::named("content_image_bg_today.png");
    }
    bool isMarked(int tag) const
    {
        return cell(tag)->backgroundImageForState(plat::ControlStateNormal) == plat::Image::named("sign_mark");
    }

    std::shared_ptr<CalendarRecorder> recorder = std::make_shared<CalendarRecorder>();
    std::shared_ptr<JLeadPlanViewController> calendar;
    std::shared_ptr<plat::Window> window;
};

} // namespace

TEST(MonthCalendar, WeekdayAndLengthAgreeWithTheCalendarForEveryMonth)
{
    // Every month from 1901 to 2049 is checked against QDate, whose dayOfWeek also numbers Monday
    // 1 to Sunday 7.
    for (int year = 1901; year <= 2049; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const QDate first(year, month, 1);
            ASSERT_EQ(JDateTime::GetTheWeekOfDayByYear(year, month), first.dayOfWeek()) << year << "-" << month;
            ASSERT_EQ(JDateTime::GetNumberOfDayByYear(year, month), first.daysInMonth()) << year << "-" << month;
        }
    }
    // 1900 is not a leap year, because it divides by 100 but not by 400, while 2000 is one. A
    // month out of range gives 0 days.
    EXPECT_EQ(JDateTime::GetNumberOfDayByYear(1900, 2), 28);
    EXPECT_EQ(JDateTime::GetNumberOfDayByYear(2000, 2), 29);
    EXPECT_EQ(JDateTime::GetNumberOfDayByYear(2025, 13), 0);
}

TEST(MonthCalendar, DayListsAndGridOfMonths)
{
    // head and tail are the grid's first and last titles. firstTag and lastTag are the cells
    // holding day 1 and the month's last day.
    struct Case {
        int year, month;
        int weekday;
        QStringList head; // the first cells
        int firstTag, lastTag;
        QString lastOfMonthCell; // title of the cell at lastTag
        QStringList tail;        // the last cells of the 42
    };
    // For March 2025 the weekday is 6, so five grey February days (24 to 28) come first and day 1
    // lands at tag 200 + 6 - 1 = 205. The 31st lands at 205 + 30 = 235, in the sixth row, and
    // April 1 to 6 fill tags 236 to 241.
    const std::vector<Case> cases = {
        // Begins on a Saturday with 31 days: the month reaches the sixth week.
        {2025, 3, 6, {"24", "25", "26", "27", "28", "1"}, 205, 235, "31", {"4", "5", "6"}},
        {2026, 1, 4, {"29", "30", "31", "1"}, 203, 233, "31", {"6", "7", "8"}},
        {2024, 2, 4, {"29", "30", "31", "1"}, 203, 231, "29", {"8", "9", "10"}},
        {2023, 2, 3, {"30", "31", "1"}, 202, 229, "28", {"10", "11", "12"}},
        {2024, 3, 5, {"26", "27", "28", "29", "1"}, 204, 234, "31", {"5", "6", "7"}},
        // Begins on a Sunday with 30 days: days 29 and 30 in the sixth week.
        {2025, 6, 7, {"26", "27", "28", "29", "30", "31", "1"}, 206, 235, "30", {"4", "5", "6"}},
        // Begins on a Monday: no grey cell before day 1.
        {2025, 9, 1, {"1", "2"}, 200, 229, "30", {"10", "11", "12"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1-%2").arg(c.year).arg(c.month).toStdString());
        const QStringList days = JDateTime::GetDayArrayByYear(c.year, c.month);
        ASSERT_EQ(days.size(), 42);
        EXPECT_EQ(JDateTime::GetTheWeekOfDayByYear(c.year, c.month), c.weekday);
        EXPECT_EQ(days.mid(0, c.head.size()), c.head);
        EXPECT_EQ(days.mid(42 - c.tail.size()), c.tail);

        // Today is set two months later, so no cell of the tested month shows today or a mark. The
        // loop below compares year * 12 + month.
        Shown shown(QDate(c.year, c.month, 1).addMonths(2)); // today elsewhere: nothing stands out
        // Reach the month with the title bar, as a person would.
        while (shown.calendar->currentYear() * 12 + shown.calendar->currentMonth() > c.year * 12 + c.month)
            ASSERT_TRUE(tap(findTag(shown.calendar->view(), JLeadPlanViewController::kPreviousMonthTag)));
        EXPECT_EQ(shown.calendar->firstTag(), c.firstTag);
        EXPECT_EQ(shown.calendar->lastTag(), c.lastTag);
        EXPECT_EQ(shown.titles(), days);
        EXPECT_EQ(shown.cell(c.lastTag)->currentTitle(), c.lastOfMonthCell);
        // The sixth row is there and the cells sit on the grid.
        EXPECT_EQ(shown.cell(241)->frame(), QRectF(3 + 45 * 6, 60 + 45 * 5, 45, 45));
        for (int tag = 200; tag < 242; ++tag) {
            const bool inMonth = tag >= c.firstTag && tag <= c.lastTag;
            // Only cells of the shown month have black titles; the grey ones belong to the months
            // on either side.
            EXPECT_EQ(shown.cell(tag)->titleColorForState(plat::ControlStateNormal) == QColor(Qt::black), inMonth)
                << tag;
            EXPECT_FALSE(shown.isToday(tag)) << tag;
            EXPECT_FALSE(shown.isMarked(tag)) << tag;
        }
        // The last day of the month, whichever row it is in, reports its date.
        ASSERT_TRUE(tap(shown.cell(c.lastTag)));
        // The date is the year, the two-digit month and the cell's title; for March 2025 that is
        // 20250331.
        EXPECT_EQ(shown.recorder->dates,
                  QStringList{QString::asprintf("%d%02d%s", c.year, c.month, qPrintable(c.lastOfMonthCell))});
    }
}

TEST(MonthCalendar, TodayAndMarkedDays)
{
    // 15 March 2025; marks: days before today, today itself, after today, outside the month,
    // a string and a non-number.
    Shown shown(QDate(2025, 3, 15), {3, QString("7"), 15, 20, 0, -2, 40, QString("x"), 14.0});
    const int first = shown.calendar->firstTag(); // day 1
    EXPECT_TRUE(shown.isMarked(first + 2));       // 3
    EXPECT_TRUE(shown.isMarked(first + 6));       // 7
    EXPECT_TRUE(shown.isMarked(first + 13));      // 14
    EXPECT_TRUE(shown.isMarked(first + 14));      // today, signed in: ticked
    EXPECT_FALSE(shown.isMarked(first + 19));     // after today
    // Today's title is blue even when the day is also marked.
    EXPECT_EQ(shown.cell(first + 14)->titleColorForState(plat::ControlStateNormal), QColor(0, 0, 255));
    int marked = 0;
    for (int tag = 200; tag < 242; ++tag)
        marked += shown.isMarked(tag);
    EXPECT_EQ(marked, 4); // 0, -2, 40 and "x" mark no grey cell and nothing else
    EXPECT_EQ(shown.labelText(JLeadPlanViewController::kYearLabelTag), "2025年");
    EXPECT_EQ(shown.labelText(JLeadPlanViewController::kMonthLabelTag), "03月");
    renderToArtifact(shown.window, "month_calendar.png");

    // Another month: nothing stands out; back again: the marks return.
    ASSERT_TRUE(tap(findTag(shown.calendar->view(), JLeadPlanViewController::kNextMonthTag)));
    for (int tag = 200; tag < 242; ++tag)
        EXPECT_FALSE(shown.isToday(tag) || shown.isMarked(tag)) << tag;
    ASSERT_TRUE(tap(findTag(shown.calendar->view(), JLeadPlanViewController::kPreviousMonthTag)));
    EXPECT_TRUE(shown.isMarked(first + 14));
    EXPECT_TRUE(shown.isMarked(first + 2));

    // With no marks only today stands out, in its own look.
    Shown plain(QDate(2025, 3, 15));
    int standing = 0;
    for (int tag = 200; tag < 242; ++tag)
        standing += plain.isToday(tag) || plain.isMarked(tag);
    EXPECT_EQ(standing, 1);
    EXPECT_TRUE(plain.isToday(first + 14));
}

TEST(MonthCalendar, PagingMonthsAcrossYears)
{
    // In January the previous button shows month 12 and the next shows month 2, and going back
    // wraps to December of the year before.
    Shown shown(QDate(2026, 1, 20));
    EXPECT_EQ(shown.buttonTitle(JLeadPlanViewController::kPreviousMonthTag), "12月");
    EXPECT_EQ(shown.buttonTitle(JLeadPlanViewController::kNextMonthTag), "2月");
    EXPECT_EQ(shown.labelText(JLeadPlanViewController::kMonthLabelTag), "01月");

    ASSERT_TRUE(tap(findTag(shown.calendar->view(), JLeadPlanViewController::kPreviousMonthTag)));
    EXPECT_EQ(shown.calendar->currentYear(), 2025);
    EXPECT_EQ(shown.calendar->currentMonth(), 12);
    EXPECT_EQ(shown.buttonTitle(JLeadPlanViewController::kPreviousMonthTag), "11月");
    EXPECT_EQ(shown.buttonTitle(JLeadPlanViewController::kNextMonthTag), "1月");
    EXPECT_EQ(shown.labelText(JLeadPlanViewController::kYearLabelTag), "2025年");
    EXPECT_EQ(shown.labelText(JLeadPlanViewController::kMonthLabelTag), "12月");
    EXPECT_EQ(shown.titles(), JDateTime::GetDayArrayByYear(2025, 12));
    // Exactly one set of cells remains after the rebuild.
    EXPECT_EQ(findAll<JButton>(shown.calendar->mainBgView()).size(), 42u + 2u);

    ASSERT_TRUE(tap(findTag(shown.calendar->view(), JLeadPlanViewController::kNextMonthTag)));
    ASSERT_TRUE(tap(findTag(shown.calendar->view(), JLeadPlanViewController::kNextMonthTag)));
    EXPECT_EQ(shown.calendar->currentYear(), 2026);
    EXPECT_EQ(shown.calendar->currentMonth(), 2);

    // The hidden "today" tag brings today's month back.
    auto today = std::make_shared<plat::View>();
    today->setTag(JLeadPlanViewController::kTodayMonthTag);
    // pressCheckMonth is called directly with a bare view that carries the today tag. It returns
    // to January 2026, where today, the 20th, is at firstTag + 19.
    shown.calendar->pressCheckMonth(*today);
    EXPECT_EQ(shown.calendar->currentMonth(), 1);
    EXPECT_TRUE(shown.isToday(shown.calendar->firstTag() + 19));
}

TEST(MonthCalendar, ReportsDatesOfTheShownMonthOnly)
{
    Shown shown(QDate(2025, 3, 1));
    const int first = shown.calendar->firstTag();
    // Only the tap on the shown month reports a date; tags 200 and 241 hold February and April
    // days.
    ASSERT_TRUE(tap(shown.cell(first + 4))); // 5 March
    ASSERT_TRUE(tap(shown.cell(200)));       // 24 February, grey
    ASSERT_TRUE(tap(shown.cell(241)));       // 6 April, grey
    EXPECT_EQ(shown.recorder->dates, QStringList{"20250305"});

    // Eight months after March 2025 is November 2025, and its day 12 is at firstTag + 11.
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(tap(findTag(shown.calendar->view(), JLeadPlanViewController::kNextMonthTag)));
    ASSERT_TRUE(tap(shown.cell(shown.calendar->firstTag() + 11))); // 12 November
    EXPECT_EQ(shown.recorder->dates.last(), "20251112");

    // A delegate that has gone hears nothing and nothing breaks.
    shown.recorder.reset();
    // Once the test drops its only reference to the recorder, a tap still succeeds and reports to
    // nobody.
    EXPECT_TRUE(tap(shown.cell(shown.calendar->firstTag())));
}

TEST(MonthCalendar, ButtonSizesByType)
{
    // Types 0 to 7 each have a fixed size, and any other type, here 8 and -1, gives 0 x 0. The
    // origin and tag passed in are kept as given.
    const std::vector<std::pair<int, QSizeF>> sizes = {{0, {50, 40}}, {1, {40, 25}}, {2, {30, 30}}, {3, {45, 45}},
                                                       {4, {50, 30}}, {5, {100, 25}}, {6, {298, 40}}, {7, {25, 25}},
                                                       {8, {0, 0}},  {-1, {0, 0}}};
    for (const auto &[type, size] : sizes) {
        auto button = JButton::initButton("1", "content_image_bg.png", type, 15, QPointF(3, 60), 7);
        EXPECT_EQ(button->frame(), QRectF(QPointF(3, 60), size)) << type;
        EXPECT_EQ(button->buttonSize(), size) << type;
        EXPECT_EQ(button->tag(), 7);
    }
}
