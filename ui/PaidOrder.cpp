#include "ui/PaidOrder.h"

#include "ui/AllUI.h"

#include <QRegularExpression>

namespace {
// The order number last handed to the payment entry by any screen.
QString &lastHandedOrder()
{
    static QString number;
    return number;
}
} // namespace

PaidOrder::PaidOrder(QString pendingName, QString successName)
    : pendingName_(std::move(pendingName)), successName_(std::move(successName))
{
}

std::optional<qint64> PaidOrder::cents(const QString &text)
{
    // Digits past the cents are taken only when they are zeros ("25.000000"): nothing is rounded.
    static const QRegularExpression amount(QStringLiteral("^\\s*(\\d{1,9})(?:\\.(\\d{0,2})0*)?\\s*$"));
    const auto m = amount.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const qint64 value = m.captured(1).toLongLong() * 100 + m.captured(2).leftJustified(2, '0').toLongLong();
    if (value > kMaxCents)
        return std::nullopt;
    return value;
}

QString PaidOrder::text(qint64 cents)
{
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

PaidOrder::Step PaidOrder::step() const
{
    // A payment the hub no longer awaits failed or was cancelled: the order is over.
    if (step_ == Step::Paying && !AllUI::isPaymentAwaited(orderNumber_))
        return Step::None;
    return step_;
}

PaidOrder::Tap PaidOrder::tap()
{
    switch (step()) {
    case Step::None:
        step_ = Step::Creating;
        orderNumber_.clear();
        amount_.clear();
        return Tap::Create;
    case Step::Created:
        return Tap::PayAgain;
    default:
        return Tap::Busy;
    }
}

void PaidOrder::createFailed()
{
    if (step_ == Step::Creating)
        step_ = Step::None;
}

PaidOrder::Outcome PaidOrder::created(const QString &orderNumber, const QString &amount, bool zeroIsFree)
{
    const auto value = cents(amount);
    if (orderNumber.trimmed().isEmpty() || !value || (*value == 0 && !zeroIsFree)) {
        step_ = Step::None;
        return Outcome::Refused;
    }
    orderNumber_ = orderNumber;
    amount_ = text(*value);
    if (*value == 0) {
        step_ = Step::Confirming;
        return Outcome::Free;
    }
    step_ = Step::Created;
    return Outcome::Pay;
}

bool PaidOrder::pay(const QString &productName)
{
    // A created order, or one whose payment the hub no longer awaits (failed, cancelled).
    const Step now = step();
    if (orderNumber_.isEmpty() || !(now == Step::Created || (now == Step::None && step_ == Step::Paying)))
        return false;
    plat::NotificationCenter::defaultCenter().postNotificationName(pendingName_);
    if (!AllUI::changeZFBWithMoney(amount_, orderNumber_, productName)) {
        step_ = Step::Created;
        return false;
    }
    lastHandedOrder() = orderNumber_;
    step_ = Step::Paying;
    return true;
}

void PaidOrder::confirmed()
{
    if (step_ == Step::Confirming)
        step_ = Step::None;
}

void PaidOrder::drop()
{
    if (step_ == Step::Created)
        step_ = Step::None;
}

void PaidOrder::succeeded(const plat::Notification &notification)
{
    if (step_ != Step::Paying || orderNumber_.isEmpty())
        return;
    // The hub names the paid order; without a name only the order last handed over is meant.
    const bool named = notification.object.isValid() && !notification.object.isNull();
    if (named ? notification.object.toString() != orderNumber_ : lastHandedOrder() != orderNumber_)
        return;
    step_ = Step::Confirming;
    if (confirm_)
        confirm_();
}
