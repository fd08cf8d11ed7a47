#pragma once

#include "platform/view/Label.h"

#include <QFont>
#include <QString>

// String tests and measurements.
namespace HUIAddition {
// True when every character of `text` is one of `allowed` (the empty text is true).
bool isComposedByCharacters(const QString &text, const QString &allowed);
// Height of `text` wrapped at `width`; 0 for an absent or empty text.
double heightOfString(const QString &text, const QFont &font, double width, plat::LineBreakMode mode);
bool isEmailAddress(const QString &text);
// MD5 of the UTF-8 bytes as 32 upper-case hex digits.
QString MD5String(const QString &text);
} // namespace HUIAddition
