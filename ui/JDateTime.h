#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// Date computations for the month calendar (class methods only). Weekdays run 1 Monday to
// 7 Sunday; a day list holds the 42 cell numbers of six weeks, Monday first.
class JDateTime {
public:
    static QString GetYear();   // today "yyyy"
    static QString GetMonth();  // today "MM"
    static QString GetDay();    // today "dd"
    static QString GetHour();   // now "hh" (12-hour clock)
    static QString GetMinute(); // now "mm"
    static QString GetSecond(); // now "ss"
    static QString GetDateTime();     // today "yyyy年"
    static QString GetDateTimedate(); // today "MM月"
    static QStringList GetAllYearArray();  // "1901" to "2049"
    static QStringList GetAllMonthArray(); // "1" to "12"

    static bool isLeapYear(int year);
    // Weekday of the first of the month, 1 Monday ... 7 Sunday.
    static int GetTheWeekOfDayByYear(int year, int month);
    // Length of the month (0 for a month outside 1 to 12).
    static int GetNumberOfDayByYear(int year, int month);
    // The 42 numbers: the tail of the previous month, 1 to D, then 1, 2, ... of the next.
    static QStringList GetDayArrayByYear(int year, int month);
    // Year and month of the first and last cell of the last computed day list
    // ({"YEAR": "%d", "MONTH": "%02d"}).
    static QVariantMap getFontYearAndMonth();
    static QVariantMap getEndYearAndMonth();
};
