#include "reservations/ReservationOrder.h"

#include "ui/AllUI.h"

std::optional<qint64> ReservationMoney::cents(const QString &text)
{
    const auto exact = AllUI::exactAmount(text);
    if (!exact)
        return std::nullopt;
    const QString digits = QString(*exact).remove(QLatin1Char('.'));
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<qint64> ReservationMoney::cents(const plat::JsonValue &value)
{
    if (!value.isNumber() && !value.isString())
        return std::nullopt;
    // A number reads as its shortest text (25.55 stays 25.55).
    return cents(value.string());
}

QString ReservationMoney::text(qint64 cents)
{
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

QString dannerContent(const QList<DannerPair> &pairs)
{
    QString content;
    for (const auto &[count, dish] : pairs)
        if (count > 0)
            content += QStringLiteral("%1@%2,").arg(dish["id"].text()).arg(count);
    return content;
}
