/*
 * Gives the app's fixed locale: simplified Chinese script, China region.
 */
#include "platform/core/Locale.h"

namespace plat {

QLocale appLocale() { return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China); }

} // namespace plat
