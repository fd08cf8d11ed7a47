#pragma once

#include "platform/core/Json.h"

#include <QString>

#include <optional>

// Amounts of money, the app's one rule: exact decimals in whole cents, never through a float and
// never rounded. Shown and sent with two decimals ("12.35", "37.50").
namespace Money {
// The largest amount taken: 9,999,999.99.
inline constexpr qint64 kMaxCents = 999999999;

// Cents of a non-negative amount with at most two decimals ("12.35", " 30 ", "3."); digits past
// the cents are taken only when they are zeros ("25.000000"). Nothing for any other text (a
// sign, an exponent, a third decimal, grouping, words) or above kMaxCents.
std::optional<qint64> cents(const QString &text);
// The same for a reply's value: a number (read as its shortest text) or a numeric text.
std::optional<qint64> cents(const plat::JsonValue &value);
// "12.35" for 1235.
QString text(qint64 cents);
} // namespace Money
