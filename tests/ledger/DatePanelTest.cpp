/*
 * Exercises TmrDatePickView on its own: each test places panels at the bottom of a shown
 * controller's view, drives their date picker and buttons, and reads what a recording delegate
 * hears. The fixture's single Listener is shared by every panel a test opens. Its list of heard
 * strings therefore grows across panels, and checks read its last entry or the whole sequence. A
 * panel of type "HutuZhang" reports a month and any other type a full day. Confirming removes the
 * panel only when a delegate is set and answers, while cancel removes it and reports nothing.
 */
#include "ledger/TmrDatePickView.h"

#include "platform/view/Button.h"
#include "platform/view/DatePicker.h"
#include "platform/view/Window.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;

// Records each confirmed string. Clearing answers makes respondsToConfirmTheTime false, which the
// cancel test uses to show that the panel then stays up and nothing is heard.
struct Listener : TmrDatePickViewDelegate {
    bool answers = true;
    QStringList heard;
    bool respondsToConfirmTheTime() const override { return answers; }
    void confirmTheTime(const QString &time) override { heard << time; }
};

class DatePanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = std::make_shared<plat::ViewController>();
        window = showInWindow(screen);
    }
    std::shared_ptr<TmrDatePickView> open(const QString &type)
    {
        // 568 - 244 = 324, so the 244-high panel ends at y 568, the bottom of the screen.
        auto panel = TmrDatePickView::initWithFrame(QRectF(0, 568 - 244, 320, 244));
        panel->setDelegate(listener);
        panel->setType(type);
        screen->view()->addSubview(panel);
        return panel;
    }

    std::shared_ptr<plat::ViewController> screen;
    std::shared_ptr<plat::Window> window;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(DatePanel, ConfirmGivesMonthOrDayAndRemovesThePanel)
{
    struct Case {
        const char *type;
        QDate date;
        const char *expected;
    };
    // Every time below is 23:59, yet only the date appears in the result. 2016-02-29 checks a leap
    // day, and "other" shows that any type but "HutuZhang" gives a full day.
    const Case cases[] = {{"HutuZhang", {2014, 10, 31}, "2014-10"},
                          {"", {2014, 10, 31}, "2014-10-31"},
                          {"other", {2016, 2, 29}, "2016-02-29"},
                          {"HutuZhang", {2099, 12, 31}, "2099-12"},
                          {"", {1999, 1, 1}, "1999-01-01"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        auto panel = open(c.type);
        panel->datePicker()->setDate(QDateTime(c.date, QTime(23, 59)));
        ASSERT_TRUE(tap(findButton(panel, "确定")));
        EXPECT_FALSE(panel->superview());
        EXPECT_EQ(listener->heard.back(), c.expected);
    }
}

TEST_F(DatePanel, UntouchedWheelsGiveToday)
{
    auto month = open("HutuZhang");
    EXPECT_EQ(month->datePicker()->datePickerMode(), plat::DatePickerMode::Date);
    // The picker starts 44 points below the panel's top.
    EXPECT_EQ(month->datePicker()->frame(), QRectF(0, 44, 320, 244));
    ASSERT_TRUE(tap(findButton(month, "确定")));
    auto day = open("");
    EXPECT_FALSE(renderToArtifact(window, "date-panel.png").isEmpty());
    ASSERT_TRUE(tap(findButton(day, "确定")));
    const QDate today = QDate::currentDate();
    EXPECT_EQ(listener->heard, QStringList({today.toString("yyyy-MM"), today.toString("yyyy-MM-dd")}));
}

TEST_F(DatePanel, CancelAndSilentDelegatesReportNothing)
{
    auto panel = open("HutuZhang");
    ASSERT_TRUE(tap(findButton(panel, "取消")));
    EXPECT_FALSE(panel->superview());

    listener->answers = false;
    auto stays = open("");
    ASSERT_TRUE(tap(findButton(stays, "确定")));
    EXPECT_EQ(stays->superview(), screen->view()) << "a delegate that does not answer leaves it up";

    auto orphan = open("");
    orphan->setDelegate({});
    ASSERT_TRUE(tap(findButton(orphan, "确定")));
    EXPECT_EQ(orphan->superview(), screen->view());
    EXPECT_TRUE(listener->heard.isEmpty());
}

TEST_F(DatePanel, PanelsStackAndLeaveTheScreenUsable)
{
    int taps = 0;
    auto behind = plat::Button::buttonWithType(plat::ButtonType::Custom);
    behind->setFrame(QRectF(0, 100, 320, 60));
    // The button spans y 100 to 160, above panels that start at 324, so the tap counts only if
    // nothing the panels add covers that area.
    behind->addTarget([&](plat::Control &) { ++taps; }, plat::ControlEventTouchUpInside);
    screen->view()->addSubview(behind);

    auto first = open("HutuZhang");
    auto second = open("HutuZhang");
    ASSERT_TRUE(tap(behind));
    EXPECT_EQ(taps, 1) << "nothing beneath is blocked";
    first->datePicker()->setDate(QDateTime(QDate(2015, 3, 1), QTime(0, 0)));
    second->datePicker()->setDate(QDateTime(QDate(2016, 4, 1), QTime(0, 0)));
    // Confirming the upper panel leaves the one beneath in place, and the heard order follows the
    // confirms, not the order the panels were opened.
    ASSERT_TRUE(tap(findButton(second, "确定")));
    EXPECT_EQ(first->superview(), screen->view());
    ASSERT_TRUE(tap(findButton(first, "确定")));
    EXPECT_EQ(listener->heard, QStringList({"2016-04", "2015-03"}));
}

} // namespace
