/*
 * Drives the two reservation time screens through a navigation host shown in a window. One screen
 * is the chooser with a day strip and a half-hour grid; the other is the picker with a calendar
 * and a time wheel. Each test pins the screen's idea of today through a static testing hook,
 * pushes the screen, taps its views and checks what the shared receiver is handed on submit.
 * TearDown clears both today overrides. The pure resultFor function is checked on its own, without
 * pushing the picker.
 */
#include "reservations/SelectTimeViewController.h"
#include "reservations/TimeViewController.h"

#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/DatePicker.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationBar.h"
#include "platform/view/PickerView.h"
#include "platform/view/ScrollView.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"
#include "ui/FuNavigationViewController.h"
#include "ui/JButton.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;

// Implements both delegate interfaces, so either screen can report to the same receiver.
struct TimeReceiver : TimeViewControllerDelegate, SelectTimeViewControllerDelegate {
    void theOrderTabelTimeToHouse(const QString &time) override { times << time; }
    void selectTime(const QString &time) override { times << time; }
    // Every time handed over, in order of arrival; empty means nothing was submitted, and a single
    // entry means exactly one report.
    QStringList times;
};

class TimeChoosers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A plain root controller sits under each pushed screen, so submitting has something to
        // pop back to; tests detect the return by the top controller no longer being the screen.
        host = FuNavigationViewController::initWithRootViewController(std::make_shared<plat::ViewController>());
        // Held for the test's length; the screenshot checks render this window.
        window = showInWindow(host);
        receiver = std::make_shared<TimeReceiver>();
    }
    void TearDown() override
    {
        // Both overrides are static, so they are reset after every test; otherwise a date pinned
        // by one test would carry into later tests in the same process.
        TimeViewController::setTodayForTesting(std::nullopt);
        JLeadPlanViewController::setTodayForTesting(std::nullopt);
    }
    std::shared_ptr<TimeViewController> openChooser(const QDate &today)
    {
        // Pinned before the chooser is constructed and pushed, so its day strip starts from this
        // date.
        TimeViewController::setTodayForTesting(today);
        auto chooser = std::make_shared<TimeViewController>();
        chooser->setDelegate(receiver);
        host->pushViewController(chooser, false);
        // Flushes pending animations so the pushed chooser is inspected in its settled state.
        finishAnimations();
        return chooser;
    }
    static QStringList dayTexts(const std::shared_ptr<TimeViewController> &chooser)
    {
        QStringList texts;
        // Label texts in strip order; for example, a chooser opened on 2014-12-31 gives 12-31,
        // 1-1, 1-2.
        for (auto &label : chooser->selctDayView()->labelArray())
            texts << label->text();
        return texts;
    }
    std::shared_ptr<plat::View> submitButton()
    {
        auto item = host->topViewController()->navigationItem().rightBarButtonItem();
        // Null when the top controller has no right bar item.
        return item ? item->customView() : nullptr;
    }

    std::shared_ptr<FuNavigationViewController> host;
    std::shared_ptr<plat::Window> window;
    std::shared_ptr<TimeReceiver> receiver;
};

// Only days that exist: month and year ends, leap days (2000 is a leap year, 1900 is not).
TEST_F(TimeChoosers, TheDayStripRollsOverMonthsYearsAndLeapDays)
{
    struct Case {
        QDate today;
        QStringList shown;
        QStringList days;
    };
    // Each case holds the pinned today, the month-day texts shown and the year-month-day values
    // behind them, all without leading zeros. 2016 and 2000 get 2-29 after 2-28, 2015 and 1900 go
    // straight to 3-1, and 2014-12-31 rolls into 2015.
    const Case cases[] = {
        {{2014, 12, 31}, {"12-31", "1-1", "1-2"}, {"2014-12-31", "2015-1-1", "2015-1-2"}},
        {{2016, 2, 28}, {"2-28", "2-29", "3-1"}, {"2016-2-28", "2016-2-29", "2016-3-1"}},
        {{2015, 2, 28}, {"2-28", "3-1", "3-2"}, {"2015-2-28", "2015-3-1", "2015-3-2"}},
        {{2000, 2, 28}, {"2-28", "2-29", "3-1"}, {"2000-2-28", "2000-2-29", "2000-3-1"}},
        {{1900, 2, 28}, {"2-28", "3-1", "3-2"}, {"1900-2-28", "1900-3-1", "1900-3-2"}},
        {{2014, 8, 5}, {"8-5", "8-6", "8-7"}, {"2014-8-5", "2014-8-6", "2014-8-7"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.today.toString().toStdString());
        auto chooser = openChooser(c.today);
        EXPECT_EQ(chooser->title(), "选择时间");
        EXPECT_EQ(dayTexts(chooser), c.shown);
        EXPECT_EQ(chooser->selctDayView()->timeArray(), c.days);
        // The first day is chosen on opening, so the selection equals the strip's first value.
        EXPECT_EQ(chooser->selctDayView()->theOrderTabelTime(), c.days[0]);
        // Each case pops its chooser before the next one opens, so every case starts from the root
        // with a fresh chooser and its own today.
        host->popViewControllerAnimated(false);
        finishAnimations();
    }
}

// The grid offers every half hour of the chosen range, whatever the hour now: times are not
// limited, as the chooser says.
TEST_F(TimeChoosers, TheGridOffersEveryHalfHourOfTheChosenRange)
{
    auto chooser = openChooser({2014, 8, 5});
    // Sixteen half hours in each range: the morning list runs from 08:00 to 15:30 and the
    // afternoon list from 16:00 to 23:30.
    ASSERT_EQ(chooser->labelArray().size(), 16u);
    EXPECT_EQ(chooser->amArray().first(), "08:00");
    EXPECT_EQ(chooser->amArray().last(), "15:30");
    EXPECT_EQ(chooser->pmArray().first(), "16:00");
    EXPECT_EQ(chooser->pmArray().last(), "23:30");
    // Index 5 is 08:00 plus 5 half hours, which is 10:30.
    EXPECT_EQ(chooser->amArray().at(5), "10:30");
    // 320 points wide: an 8-point gap, four rows reaching 320.
    EXPECT_EQ(chooser->labelArray()[5]->frame(), QRectF(86, 86, 70, 70));
    EXPECT_EQ(chooser->hourScrollView()->contentSize(), QSizeF(320, 320));
    EXPECT_EQ(chooser->selctDayView()->frame(), QRectF(0, 64, 320, 56));
    // The hour view's right label switches the grid to the afternoon list, and the same sixteen
    // labels are refilled.
    ASSERT_TRUE(tap(chooser->selctHourView()->rightLabel()));
    ASSERT_EQ(chooser->labelArray().size(), 16u);
    EXPECT_EQ(chooser->labelArray()[0]->text(), "16:00");
    EXPECT_EQ(chooser->labelArray()[15]->text(), "23:30");
    ASSERT_TRUE(tap(chooser->labelArray()[5]));
    // Afternoon index 5 is 16:00 plus 5 half hours, which is 18:30.
    EXPECT_EQ(chooser->hourString(), "18:30");
    finishAnimations();
    // Only a non-empty result is required of the render, not any pixel content.
    EXPECT_FALSE(renderToArtifact(window, "reservation-time-chooser.png").isEmpty());
}

TEST_F(TimeChoosers, SubmitHandsTheDayAndTimeAndReturns)
{
    // With today pinned to 2014-12-31, day label 1 is 2015-1-1.
    auto chooser = openChooser({2014, 12, 31});
    // Nothing chosen.
    ASSERT_TRUE(tap(submitButton()));
    // Submitting with no time chosen shows an alert and hands nothing over; the alert's button is
    // then tapped to dismiss it.
    ASSERT_TRUE(currentAlert());
    EXPECT_EQ(currentAlert()->message(), "请选择订桌时间");
    ASSERT_TRUE(tapAlertButton("确定"));
    // 10:00, then the afternoon range without a time tapped: 10:00 stays chosen.
    ASSERT_TRUE(tap(chooser->labelArray()[4]));
    ASSERT_TRUE(tap(chooser->selctHourView()->rightLabel()));
    ASSERT_TRUE(tap(chooser->selctDayView()->labelArray()[1]));
    EXPECT_EQ(chooser->selctDayView()->index(), 1);
    ASSERT_TRUE(tap(submitButton()));
    finishAnimations();
    // The day value and the time are joined by a space, so switching to the afternoon range
    // without tapping a time kept the morning pick.
    EXPECT_EQ(receiver->times, QStringList{"2015-1-1 10:00"});
    EXPECT_NE(host->topViewController(), chooser);
}

TEST_F(TimeChoosers, MorePicksAnyDateAndTheTwoAfterIt)
{
    auto chooser = openChooser({2014, 8, 5});
    // Day 2 is chosen first, so the later index check shows that picking a date resets the
    // selection to the first day.
    ASSERT_TRUE(tap(chooser->selctDayView()->labelArray()[2]));
    ASSERT_TRUE(tap(chooser->selctDayView()->moreButton()));
    ASSERT_TRUE(chooser->datePicker());
    // The date picker opens on the pinned today, not on the chosen 8-7.
    EXPECT_EQ(chooser->datePicker()->date().date(), QDate(2014, 8, 5));
    // A past date is accepted.
    chooser->datePicker()->setDate(QDateTime(QDate(2000, 2, 28), QTime(12, 0)));
    // Tapping the date view confirms the picked date and closes the picker; the strip restarts
    // from 2000-2-28 and includes the leap day.
    ASSERT_TRUE(tap(chooser->dateView()));
    EXPECT_FALSE(chooser->datePicker());
    EXPECT_EQ(dayTexts(chooser), QStringList({"2-28", "2-29", "3-1"}));
    EXPECT_EQ(chooser->selctDayView()->index(), 0);
    // The underline returns to the first label.
    EXPECT_EQ(chooser->selctDayView()->lineView()->frame().x(), 0);
    ASSERT_TRUE(tap(chooser->labelArray()[0]));
    ASSERT_TRUE(tap(submitButton()));
    // The picked start day plus grid index 0 (08:00).
    EXPECT_EQ(receiver->times, QStringList{"2000-2-28 08:00"});
}

TEST(CalendarTimePicker, TheWheelsTimesAndTheResults)
{
    auto picker = std::make_shared<SelectTimeViewController>();
    // Loads the view before the time list is read.
    picker->view();
    const QStringList times = picker->dateArray();
    // From 8:30 to 23:30 there are 31 half-hour entries, and 0:00 is appended as the 32nd. Hours
    // carry no leading zero; for example, index 28 is 8:30 + 14 h = 22:30.
    ASSERT_EQ(times.size(), 32);
    EXPECT_EQ(times.first(), "8:30");
    EXPECT_EQ(times.mid(28), QStringList({"22:30", "23:00", "23:30", "0:00"}));
    struct Case {
        const char *day, *clock, *result;
    };
    // resultFor joins day and time with a space. 0:00 keeps the picked day rather than moving to
    // the next one, and an empty day or an empty time gives an empty result.
    const Case cases[] = {
        {"20140805", "8:30", "20140805 8:30"},   {"20140805", "23:30", "20140805 23:30"},
        // 0:00 is the start of the day picked, whatever the month or year.
        {"20140805", "0:00", "20140805 0:00"},   {"20141231", "0:00", "20141231 0:00"},
        {"20000228", "0:00", "20000228 0:00"},   {"20150228", "0:00", "20150228 0:00"},
        {"", "8:30", ""},                        {"20140805", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SelectTimeViewController::resultFor(c.day, c.clock), c.result) << c.day << " " << c.clock;
}

TEST_F(TimeChoosers, TheCalendarPickerHandsItsChoiceAndReturns)
{
    // The calendar inside the picker takes its today from this separate static override, so it
    // shows August 2014.
    JLeadPlanViewController::setTodayForTesting(QDate(2014, 8, 1));
    auto picker = std::make_shared<SelectTimeViewController>();
    picker->setDelegate(receiver);
    host->pushViewController(picker, false);
    finishAnimations();
    EXPECT_EQ(picker->title(), "选择时间");
    EXPECT_EQ(picker->dateLabel()->text(), "请选择就餐日期");
    EXPECT_EQ(picker->jLeadPlanView()->view()->frame(), QRectF(0, 105, 320, 392));
    EXPECT_EQ(picker->jLeadPlanView()->type(), "1");

    // Only a time: refused.
    ASSERT_TRUE(tap(picker->clockLabel()));
    finishAnimations();
    EXPECT_EQ(picker->picker()->frame(), QRectF(0, 368, 320, 300));
    // The row is set on the wheel and the selection handler is called directly; row 0 is the first
    // time, 8:30.
    picker->picker()->selectRow(0, 0, false);
    picker->didSelectRow(*picker->picker(), 0, 0);
    EXPECT_EQ(picker->clockLabel()->text(), "8:30");
    finishAnimations();
    EXPECT_FALSE(renderToArtifact(window, "reservation-calendar-picker.png").isEmpty());
    // Cancel closes the wheel but keeps 8:30 chosen, as the final result below shows.
    ASSERT_TRUE(tap(findButton(picker->headPickerView(), "取消")));
    finishAnimations();
    ASSERT_TRUE(tap(submitButton()));
    ASSERT_TRUE(currentAlert());
    // A time without a date is refused with an alert.
    EXPECT_EQ(currentAlert()->message(), "两个时间必选");
    ASSERT_TRUE(tapAlertButton("确定"));

    // 5 August on the calendar.
    auto calendar = picker->jLeadPlanView();
    // Cells are tagged from firstTag by day, so firstTag + 4 is the fifth day: 5 August 2014.
    ASSERT_TRUE(tap(calendar->cellWithTag(calendar->firstTag() + 4)));
    EXPECT_EQ(picker->dateLabel()->text(), "20140805");
    ASSERT_TRUE(tap(submitButton()));
    finishAnimations();
    // The date label's yyyyMMdd value and the clock label's time, joined by a space.
    EXPECT_EQ(receiver->times, QStringList{"20140805 8:30"});
    EXPECT_NE(host->topViewController(), picker);

    // Without a delegate the screen still closes after a full choice.
    auto lone = std::make_shared<SelectTimeViewController>();
    host->pushViewController(lone, false);
    finishAnimations();
    // The date and the wheel row are set directly instead of by taps; row 31 is the last time,
    // 0:00.
    lone->theSelectDate("20140805");
    lone->didSelectRow(*lone->picker(), 31, 0);
    ASSERT_TRUE(tap(submitButton()));
    finishAnimations();
    // Submitting pops the screen even though no delegate was set.
    EXPECT_NE(host->topViewController(), lone);
}

} // namespace
