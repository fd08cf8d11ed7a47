#pragma once

#include <QLocale>

namespace plat {

// The phone's region setting: simplified Chinese in mainland China, whatever the desktop's
// locale is. Pickers and date formatting follow it ("1月", year-month-day order);
// applicationMain also makes it Qt's default locale.
QLocale appLocale();

} // namespace plat
