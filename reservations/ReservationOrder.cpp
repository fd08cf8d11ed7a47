/*
 * Builds the meal content string from dish counts, leaving out counts at or below zero.
 */
#include "reservations/ReservationOrder.h"

QString dannerContent(const QList<DannerPair> &pairs)
{
    QString content;
    for (const auto &[count, dish] : pairs)
        if (count > 0)
            content += QStringLiteral("%1@%2,").arg(dish["id"].text()).arg(count);
    return content;
}
