#pragma once

#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"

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

// One order of a reservation screen on its way through the two-step exchange and the payment
// hub. It keeps the order's number and the content and money it was created with, so that the
// confirm carries exactly the order that was paid; it hands the order to the payment entry once
// at a time, and takes a payment success only for this very order, once.
//
// Steps: none -> creating (create sent) -> created (reply "200") -> paying (handed to the
// payment entry) -> confirming (its own success) -> done. A payment that the hub no longer waits
// for (failed, cancelled) may be handed over again; nothing is handed over once the payment
// succeeded.
class ReservationOrder {
public:
    enum class Step { None, Creating, Created, Paying, Confirming, Done };
    // The order kinds and their hub notifications.
    enum class Kind { Meal, Table };

    explicit ReservationOrder(Kind kind) : kind_(kind) {}

    Step step() const { return step_; }
    void setStep(Step step) { step_ = step; }
    // A create or confirm is on its way: nothing more may be sent.
    bool isBusy() const { return step_ == Step::Creating || step_ == Step::Confirming; }

    QString orderNumber() const { return orderNumber_; }
    QString content() const { return content_; }
    QString money() const { return money_; }
    // The order the server created: its number, the content and money sent with the create.
    void created(const QString &orderNumber, const QString &content, const QString &money);

    // Whether the order may be handed to the payment entry now: created, or paying while the
    // hub no longer waits for its payment (it failed or was cancelled).
    bool mayPay() const;
    // Posts the pending notification of its kind and hands the amount to the payment entry;
    // true when the payment started (the order is then paying).
    bool pay(const QString &amount, const QString &productName);
    // Whether a success notification of its kind is the success of this order's payment: only
    // while paying, and only for the order it names (a hub that names no order: only when this
    // is the order last handed to the payment entry). Taking it moves the order to confirming.
    bool takeSuccess(const plat::Notification &notification);

    // The hub's notifications of a kind.
    static QString pendingName(Kind kind);
    static QString successName(Kind kind);
    // Whether the hub still waits for a payment of that kind (false without a hub).
    static bool hubWaits(Kind kind);

private:
    Kind kind_;
    Step step_ = Step::None;
    QString orderNumber_, content_, money_;
};
