#pragma once

#include "net/Requests.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "ui/Money.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace plat {
class ViewController;
}

// One order of a selling screen from the tap to its confirmation, through the payment entry and
// the payment hub; a screen keeps one per kind of order it sells and gives it only its own
// requests, texts and amounts (a Sale). The order owns its requests: they end with it.
//
// tapped() answers a tap on the paying button. Nothing is sent while a create, a payment the hub
// still awaits, or a confirm is on its way. Otherwise it creates the order (the sale's create
// request behind the screen's overlay), pays again a created order whose payment could not start,
// or sends again the confirm of a paid order whose confirm failed on its way.
//
// The create reply is read by the sale (refusal, number, amount). The order's own amount decides:
// zero is confirmed at once (where the sale takes free orders), an amount above zero is paid, one
// that cannot be read (ui/Money.h) is refused before any payment. pay() posts the kind's pending
// notification and hands the amount (two decimals) and number to the payment entry. The kind's
// success notification for this very order sends the confirm, once; its reply, whatever its
// status, ends the order and goes to the sale's `confirmed`. A payment that failed or was
// cancelled ends the order too, so the next tap creates a new one.
//
// A create or confirm whose request fails (refused, dropped, timed out, unreadable) is sent once,
// never again by the network layer; its failure takes the overlay down, says so in one line
// (requestFailedText()) and gives the button back: the next tap creates again, or confirms again.
// A create that went out and got no answer is such a failure: an order not paid moves nothing.
//
// A confirm carries the order's one intent key (made when the order is created) on every send.
// When the payment entry hands the order on, its confirm is built (not sent) and handed to the
// payment hub, which keeps it on disk the moment the order is paid, before the 支付成功 alert
// (net/Intents.h); it leaves the disk only once the server has answered it. The confirm goes at the
// alert's 确定, or, should the app never get there, at the next start (ui/IntentSettler.h). With no
// answer, or when it cannot go out at all (refused, no network), it is asked again behind the
// overlay (net/Requests.h); should none come, the order is pending (the screen says
// intentPendingText()) and is confirmed later, whatever the user does: leaving the screen, closing
// the app. The next tap here, or on a screen opened anew selling the same thing (the same card,
// activity or merchant), confirms that order first, says its line with its own title and amount
// (PendingIntent::doneLine()), and orders anew only at the tap after; should that confirm get no
// answer either, the tap says that nothing new was ordered, naming the order it waited for
// (intentOrderNotPlacedText()), and gives the button back.
class PaidOrder {
public:
    enum class Step { None, Creating, Created, Paying, Confirming, Unconfirmed };
    enum class Tap { Create, PayAgain, ConfirmAgain, Busy };
    enum class Outcome { Pay, Free, Refused };

    // What one selling screen gives its order.
    struct Sale {
        // Sends the request that creates the order, with `done`.
        std::function<RequestOperation(PayingCompletion done)> create;
        // Why a create reply carries no order, in one line; empty when it carries one. Unset:
        // a status other than "200" is refused with `failedText`.
        std::function<QString(const plat::JsonValue &reply)> refusal;
        // The order's number and amount in a create reply. Unset: "ordernum" and "money".
        std::function<std::pair<QString, QString>(const plat::JsonValue &reply)> order;
        // Sends the confirmation of this order (orderNumber(), amount()), with `done`.
        std::function<RequestOperation(PayingCompletion done)> confirm;
        // The confirmation's reply, whatever its status: the screen tells how it went.
        std::function<void(const plat::JsonValue &reply)> confirmed;
        // The product's name on the payment entry.
        std::function<QString()> productName;
        // The overlays' texts while creating, while confirming a paid order and while confirming a
        // free one (unset: confirmingText); a refused order says `failedText`, and one whose
        // payment cannot start `payFailedText` (unset: failedText).
        QString creatingText, confirmingText, freeText, failedText, payFailedText;
        bool zeroIsFree = true;
        // Runs as the confirm is sent (not when it is only built for the hub).
        std::function<void()> confirming;
    };

    PaidOrder(QString pendingName, QString successName);
    ~PaidOrder();
    PaidOrder(const PaidOrder &) = delete;
    PaidOrder &operator=(const PaidOrder &) = delete;

    // Sells through `screen` (its view shows the overlays and toasts) while the screen lives:
    // observes the kind's success notification, which sends the confirm.
    void sell(const std::shared_ptr<plat::ViewController> &screen, Sale sale);
    // The paying button.
    void tapped();

    // The steps alone, for a screen that drives its order by hand (and for tests).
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
    // The confirm failed on its way: the order stays paid, to be confirmed again.
    void confirmFailed();
    // The confirm got no answer after its last try: kept on disk, and the next tap confirms again.
    void confirmUnknown();
    // Gives up a created order whose payment never started (the screen orders anew).
    void drop();

    QString orderNumber() const { return orderNumber_; }
    // The order's amount with two decimals ("12.35"); empty before created().
    QString amount() const { return amount_; }
    // The order waiting for its payment (created or paying); empty when none.
    QString waitingOrder() const;

private:
    void succeeded(const plat::Notification &notification);
    void createReplied(const plat::JsonValue &reply);
    void payOrSay();
    // With no answer, the order is pending and the screen says `pendingLine` (else
    // intentPendingLine()).
    void sendConfirm(const QString &overlayText, const QString &pendingLine = {});
    // The confirm, with `done`: its key, kept until answered, named by the product and amount.
    RequestOperation confirm(PayingCompletion done);
    // Confirms an order of this kind that an earlier confirm left pending.
    void settlePending(const PendingIntent &pending);
    // One of the order's requests: `replied` once the screen's overlay has hidden, `failed` and
    // the failure line on failure, `unknown` (when given) on an unknown end, after its line
    // (`pendingLine`, else intentPendingLine()); none of them once the screen has gone.
    PayingCompletion paying(std::function<void(const plat::JsonValue &)> replied, std::function<void()> failed,
                            std::function<void()> unknown = {}, QString pendingLine = {});
    void say(const QString &text) const;

    QString pendingName_, successName_;
    Sale sale_;
    std::weak_ptr<plat::ViewController> screen_;
    Step step_ = Step::None;
    QString orderNumber_, amount_, confirmKey_;
    QString productName_; // as the payment entry shows it
    bool unanswered_ = false; // the last confirm got no answer
    Requests requests_; // last: ends the order's transfers before anything else goes
};
