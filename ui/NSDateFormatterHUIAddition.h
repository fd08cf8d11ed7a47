#pragma once

#include "platform/core/Locale.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

// A date formatter set up for the short date and time styles of the app's locale.
struct NSDateFormatterHUIAddition {
    struct Formatter {
        QLocale locale;
        QLocale::FormatType dateStyle = QLocale::ShortFormat;
        QLocale::FormatType timeStyle = QLocale::ShortFormat;
        QString stringFromDate(const QDateTime &date) const
        {
            return locale.toString(date.date(), dateStyle) + ' ' + locale.toString(date.time(), timeStyle);
        }
    };
    static Formatter localShortStyleFormatter() { return Formatter{plat::appLocale(), QLocale::ShortFormat, QLocale::ShortFormat}; }
};
