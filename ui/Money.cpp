/*
 * Turns an amount's text, or a reply value, into whole cents by a regular expression and integer
 * arithmetic, and cents back into two-decimal text.
 */
#include "ui/Money.h"

#include <QRegularExpression>

namespace Money {

std::optional<qint64> cents(const QString &text)
{
    static const QRegularExpression amount(QStringLiteral("^\\s*(\\d{1,9})(?:\\.(\\d{0,2})0*)?\\s*$"));
    const auto m = amount.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Missing decimals are padded to two: "3.5" gives 300 + 50 = 350, and "30" gives 3000 + 0.
    const qint64 value = m.captured(1).toLongLong() * 100 + m.captured(2).leftJustified(2, '0').toLongLong();
    if (value > kMaxCents)
        return std::nullopt;
    return value;
}

std::optional<qint64> cents(const plat::JsonValue &value)
{
    if (!value.isNumber() && !value.isString())
        return std::nullopt;
    return cents(value.string());
}

QString text(qint64 cents)
{
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

} // namespace Money
