/*
 * Computes dates for a six-week calendar grid: today's fields in the app locale, the weekday and
 * length of a month, and the 42-cell day list. GetDayArrayByYear also records the months of its
 * first and last cells in file-level state. getFontYearAndMonth and getEndYearAndMonth read that
 * state back.
 */
#include "ui/JDateTime.h"

#include "platform/core/Locale.h"

#include <QDateTime>
#include <QLocale>

namespace {
QString now(const QString &format) { return plat::appLocale().toString(QDateTime::currentDateTime(), format); }

struct YearMonth {
    int year = 0;
    int month = 0;
};
// Both stay at year 0 and month 0 until a day list is computed, and then read back as YEAR "0" and
// MONTH "00".
YearMonth lastFirst, lastEnd;

QVariantMap asMap(const YearMonth &ym)
{
    return {{"YEAR", QString::number(ym.year)}, {"MONTH", QString::asprintf("%02d", ym.month)}};
}
} // namespace

QString JDateTime::GetYear() { return now("yyyy"); }
QString JDateTime::GetMonth() { return now("MM"); }
QString JDateTime::GetDay() { return now("dd"); }
// The ap marker forces a 12-hour hour, and left(2) keeps only its two digits.
QString JDateTime::GetHour() { return now("hh ap").left(2); }
QString JDateTime::GetMinute() { return now("mm"); }
QString JDateTime::GetSecond() { return now("ss"); }
QString JDateTime::GetDateTime() { return now("yyyy") + QStringLiteral("年"); }
QString JDateTime::GetDateTimedate() { return now("MM") + QStringLiteral("月"); }

QStringList JDateTime::GetAllYearArray()
{
    QStringList out;
    for (int y = 1901; y <= 2049; ++y)
        out << QString::number(y);
    return out;
}

QStringList JDateTime::GetAllMonthArray()
{
    QStringList out;
    for (int m = 1; m <= 12; ++m)
        out << QString::number(m);
    return out;
}

bool JDateTime::isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int JDateTime::GetTheWeekOfDayByYear(int year, int month)
{
    static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    if (month < 1 || month > 12 || year < 1)
        return 1;
    const long long y = year;
    // This is the weekday of 1 January, from 0 Sunday to 6 Saturday; the days before the month and
    // any leap day shift it. For March 2024: 1 + 59 + 1 = 61, and 61 % 7 = 5, a Friday.
    long long c = (y + (y - 1) / 4 - (y - 1) / 100 + (y - 1) / 400) % 7;
    c += before[month - 1];
    if (month > 2 && isLeapYear(year))
        c += 1;
    const int w = int(c % 7);
    return w == 0 ? 7 : w;
}

int JDateTime::GetNumberOfDayByYear(int year, int month)
{
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : lengths[month - 1];
}

QStringList JDateTime::GetDayArrayByYear(int year, int month)
{
    const int w = GetTheWeekOfDayByYear(year, month);
    const int length = GetNumberOfDayByYear(year, month);
    const int prevYear = month == 1 ? year - 1 : year;
    const int prevMonth = month == 1 ? 12 : month - 1;
    const int prevLength = GetNumberOfDayByYear(prevYear, prevMonth);
    QStringList out;
    // Starts w - 1 days before the end of the previous month. March 2024 (w 5, February of 29
    // days) gives 26 to 29, then 1 to 31, then 1 to 7 of April to reach 42.
    for (int d = prevLength - (w - 1) + 1; d <= prevLength; ++d)
        out << QString::number(d);
    for (int d = 1; d <= length; ++d)
        out << QString::number(d);
    for (int d = 1; out.size() < 42; ++d)
        out << QString::number(d);
    lastFirst = w > 1 ? YearMonth{prevYear, prevMonth} : YearMonth{year, month};
    const bool spills = w - 1 + length < 42;
    lastEnd = spills ? YearMonth{month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1} : YearMonth{year, month};
    return out;
}

QVariantMap JDateTime::getFontYearAndMonth() { return asMap(lastFirst); }
QVariantMap JDateTime::getEndYearAndMonth() { return asMap(lastEnd); }
