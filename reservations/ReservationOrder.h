#pragma once

#include "platform/core/Json.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Amounts of the reservation screens: exact decimals in whole cents, shown and sent with two
// decimals ("12.35", "37.50"), never rounded through a float.
namespace ReservationMoney {
// Cents of an amount given as text ("12.35", "30", " 9.9 ") or as a reply's number or numeric
// string; nothing for anything else (absent, negative, not a number).
std::optional<qint64> cents(const QString &text);
std::optional<qint64> cents(const plat::JsonValue &value);
// "12.35" for 1235.
QString text(qint64 cents);
} // namespace ReservationMoney

// A chosen dish: its count and the dish record.
using DannerPair = std::pair<int, plat::JsonValue>;

// The meal content: "<dish id>@<count>," for each pair whose count is above 0, in the given
// order, run together (with the trailing comma).
QString dannerContent(const QList<DannerPair> &pairs);
