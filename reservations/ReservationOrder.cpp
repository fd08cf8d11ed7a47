#include "reservations/ReservationOrder.h"

#include "app/AppDelegate.h"
#include "ui/AllUI.h"

namespace {
// The order number last handed to the payment entry by a reservation screen.
QString &lastHandedOrder()
{
    static QString number;
    return number;
}
} // namespace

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

void ReservationOrder::created(const QString &orderNumber, const QString &content, const QString &money)
{
    orderNumber_ = orderNumber;
    content_ = content;
    money_ = money;
    step_ = Step::Created;
}

bool ReservationOrder::mayPay() const
{
    return step_ == Step::Created || (step_ == Step::Paying && !hubWaits(kind_));
}

bool ReservationOrder::pay(const QString &amount, const QString &productName)
{
    if (!mayPay())
        return false;
    plat::NotificationCenter::defaultCenter().postNotificationName(pendingName(kind_));
    if (!AllUI::changeZFBWithMoney(amount, orderNumber_, productName))
        return false;
    lastHandedOrder() = orderNumber_;
    step_ = Step::Paying;
    return true;
}

bool ReservationOrder::takeSuccess(const plat::Notification &notification)
{
    if (step_ != Step::Paying || orderNumber_.isEmpty())
        return false;
    const bool named = notification.object.isValid() && !notification.object.isNull();
    if (named ? notification.object.toString() != orderNumber_ : lastHandedOrder() != orderNumber_)
        return false;
    step_ = Step::Confirming;
    return true;
}

QString ReservationOrder::pendingName(Kind kind)
{
    return kind == Kind::Meal ? QStringLiteral("OrderDannerNow") : QStringLiteral("OrderTableNow");
}

QString ReservationOrder::successName(Kind kind)
{
    return kind == Kind::Meal ? QStringLiteral("PayOrderDannerSuccess") : QStringLiteral("PayOrderTableSuccess");
}

bool ReservationOrder::hubWaits(Kind kind)
{
    const auto hub = std::dynamic_pointer_cast<AppDelegate>(plat::applicationDelegate());
    if (!hub)
        return false;
    return kind == Kind::Meal ? hub->isOrderDanner() : hub->isOrderTable();
}
