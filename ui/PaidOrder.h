#pragma once

#include "platform/core/NotificationCenter.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// One order of a selling screen from the tap to its confirmation, through the payment entry and
// the payment hub; a screen keeps one per kind of order it sells.
//
// tap() answers a tap on the paying button: Create (the screen sends its create request, then
// hands the reply to created() or createFailed()), PayAgain (a created order whose payment could
// not start is handed over again, nothing is created) or Busy (a create, a payment the hub still
// awaits, or a confirm is on its way: nothing is sent). created() keeps the order's number and
// exact amount: zero is confirmed at once, an amount above zero is paid, one that cannot be read
// or that the server refuses (above kMaxCents) is refused before any payment. pay() posts the
// kind's pending notification and hands the amount (two decimals) and number to the payment
// entry. The kind's success notification for this very order runs the screen's confirm, once;
// confirmed() then ends the order. A payment that failed or was cancelled ends it too, so the
// next tap creates a new order.
class PaidOrder {
public:
    enum class Step { None, Creating, Created, Paying, Confirming };
    enum class Tap { Create, PayAgain, Busy };
    enum class Outcome { Pay, Free, Refused };

    // The largest amount an order may carry: 9,999,999.99.
    static constexpr qint64 kMaxCents = 999999999;

    PaidOrder(QString pendingName, QString successName);
    PaidOrder(const PaidOrder &) = delete;
    PaidOrder &operator=(const PaidOrder &) = delete;

    // Observes the kind's success notification while `owner` lives; `confirm` runs when this
    // order's payment succeeded (the step is then Confirming).
    template <class Owner>
    void observe(const std::shared_ptr<Owner> &owner, std::function<void()> confirm)
    {
        confirm_ = std::move(confirm);
        plat::NotificationCenter::defaultCenter().addObserver(owner, successName_,
                                                              [this](const plat::Notification &n) { succeeded(n); });
    }

    Step step() const;
    Tap tap();
    void createFailed();
    // The server's order: its number and amount as the reply gives them (text or number). An
    // amount of zero is Free, or Refused where the server takes no free order.
    Outcome created(const QString &orderNumber, const QString &amount, bool zeroIsFree = true);
    // Hands the order to the payment entry: a created order, or one whose payment failed or was
    // cancelled (a screen that pays an order it did not create pays it again). False when the
    // payment could not start; the order then stays created for the next tap.
    bool pay(const QString &productName);
    // The confirm's reply has come (whatever its status): the order is over.
    void confirmed();
    // Gives up a created order whose payment never started (the screen orders anew).
    void drop();

    QString orderNumber() const { return orderNumber_; }
    // The order's amount with two decimals ("12.35"); empty before created().
    QString amount() const { return amount_; }

    // Cents of an amount ("12.35", " 30 ", a reply's number); nothing for text that is not a
    // non-negative amount with at most two decimals or that is above kMaxCents.
    static std::optional<qint64> cents(const QString &text);
    // "12.35" for 1235.
    static QString text(qint64 cents);

private:
    void succeeded(const plat::Notification &notification);

    QString pendingName_, successName_;
    std::function<void()> confirm_;
    Step step_ = Step::None;
    QString orderNumber_, amount_;
};
