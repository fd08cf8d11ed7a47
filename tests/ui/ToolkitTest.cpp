/*
 * Checks the AllUI helpers. They add days to a day, month and year and format the result without
 * leading zeros. They sort JSON records by their "range" value and colour three texts in one
 * label. They also build plain line, background and bar button views.
 */
#include "ui/AllUI.h"

#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "tests/support/ViewTesting.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

TEST(Toolkit, NextDaysAreCalendarDatesWithoutZeroFill)
{
    struct Case {
        int day, month, year, count;
        const char *expected;
    };
    const Case cases[] = {
        {31, 1, 2025, 1, "2025-2-1"},   {28, 2, 2025, 1, "2025-3-1"},  {28, 2, 2028, 1, "2028-2-29"},
        {28, 2, 2100, 2, "2100-3-2"},   {31, 12, 2025, 1, "2026-1-1"}, {30, 4, 2025, 1, "2025-5-1"},
        {4, 3, 2025, 1, "2025-3-5"},    {29, 2, 2024, 2, "2024-3-2"},  {30, 6, 2025, 2, "2025-7-2"},
        {28, 2, 2000, 1, "2000-2-29"}, // a century divisible by 400 is a leap year
        {20, 1, 2025, 45, "2025-3-6"}, // a count past the next month still gives a real date
    };
    for (const auto &c : cases)
        EXPECT_EQ(AllUI::theNextDaywithToday(c.day, c.month, c.year, c.count), QString::fromLatin1(c.expected))
            << c.day << "/" << c.month << "/" << c.year << " + " << c.count;
    // Not a date: one carry by a 30-day month, a month number past 12 not wrapped.
    EXPECT_EQ(AllUI::theNextDaywithToday(30, 13, 2025, 1), "2025-14-1");
}

TEST(Toolkit, SortByDistanceIsLargestFirstStableAndLeavesTheArgument)
{
    auto row = [](const QJsonValue &range, const QString &id) { return QJsonObject{{"range", range}, {"id", id}}; };
    // The range comes as a number, a numeric string, a missing key or plain text.
    const QJsonArray records{row("1", "a"), row(3, "b"), row("2.5", "c"), row("2.5", "d"), QJsonObject{{"id", "e"}},
                             row("far", "f")};
    const QJsonArray sorted = AllUI::fromSmallToBig(records);
    QStringList ids;
    for (const auto &r : sorted)
        ids << r.toObject().value("id").toString();
    // The largest range comes first, and the two 2.5 records keep their input order. Records
    // without a numeric range go last, also in input order.
    EXPECT_EQ(ids, QStringList({"b", "c", "d", "a", "e", "f"}));
    // The result is a separate array, so the argument's first record is still a.
    EXPECT_EQ(records.first().toObject().value("id").toString(), "a");
    EXPECT_TRUE(AllUI::fromSmallToBig({}).isEmpty());
}

TEST(Toolkit, ThreeColourLabelColoursEachTextsUtf16Range)
{
    plat::Label label;
    AllUI::showTheMoreColorWithFstr("a", Qt::red, "bc", Qt::green, "济", Qt::blue, label);
    ASSERT_TRUE(label.attributedText());
    const plat::AttributedString text = *label.attributedText();
    EXPECT_EQ(text.text(), "abc济");
    ASSERT_EQ(text.runs().size(), 3u);
    // Runs are UTF-16 ranges: a at 0 for 1, bc at 1 for 2, and the single CJK character at 3 for
    // 1.
    const std::pair<int, int> ranges[] = {{0, 1}, {1, 2}, {3, 1}};
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(text.runs()[i].start, ranges[i].first);
        EXPECT_EQ(text.runs()[i].length, ranges[i].second);
        EXPECT_EQ(text.runs()[i].color, colours[i]);
        // No run sets its own font.
        EXPECT_FALSE(text.runs()[i].font);
    }
}

TEST(Toolkit, FactoriesMakePlainViews)
{
    auto line = AllUI::theLineView(QRectF(0, 43, 320, 1));
    EXPECT_EQ(line->frame(), QRectF(0, 43, 320, 1));
    // The default line colour is a light grey; the line is fully opaque and has no autoresizing.
    EXPECT_EQ(line->backgroundColor(), QColor(235, 235, 235));
    EXPECT_EQ(line->alpha(), 1.0);
    EXPECT_EQ(line->autoresizingMask(), unsigned(plat::AutoresizingNone));
    EXPECT_EQ(AllUI::theLineView(QRectF(0, 0, 1, 1), Qt::red)->backgroundColor(), QColor(Qt::red));

    auto bg = AllUI::getTheBackGroundImg(QRectF(0, 64, 320, 504));
    EXPECT_EQ(bg->frame(), QRectF(0, 64, 320, 504));
    EXPECT_TRUE(bg->image());
    EXPECT_EQ(bg->autoresizingMask(), unsigned(plat::FlexibleWidth | plat::FlexibleBottomMargin));

    int taps = 0;
    // The closure becomes the button's touch-up-inside action, so sending that event calls it
    // once.
    auto item = AllUI::getTheBarButtonItemImg("bg", [&](plat::Control &) { ++taps; });
    auto button = std::dynamic_pointer_cast<plat::Button>(item->customView());
    ASSERT_TRUE(button);
    // The custom view is a 30 by 22 button with a background image for the normal state.
    EXPECT_EQ(button->frame(), QRectF(0, 0, 30, 22));
    EXPECT_TRUE(button->backgroundImageForState(plat::ControlStateNormal));
    button->sendActionsForControlEvents(plat::ControlEventTouchUpInside);
    EXPECT_EQ(taps, 1);
}

} // namespace
