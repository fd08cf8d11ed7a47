#include "ui/PaidOrder.h"

#include "net/Intents.h"

#include "platform/view/ViewController.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "store/UserInfo.h"

#include <QJsonObject>

PaidOrder::PaidOrder(QString pendingName, QString successName)
    : pendingName_(std::move(pendingName)), successName_(std::move(successName))
{
}

PaidOrder::~PaidOrder() = default;

void PaidOrder::sell(const std::shared_ptr<plat::ViewController> &screen, Sale sale)
{
    sale_ = std::move(sale);
    screen_ = screen;
    // The screen holds this order: while it lives, so does the order.
    plat::NotificationCenter::defaultCenter().addObserver(screen, successName_,
                                                          [this](const plat::Notification &n) { succeeded(n); });
}

void PaidOrder::tapped()
{
    auto screen = screen_.lock();
    if (!screen)
        return;
    switch (tap()) {
    case Tap::Busy:
        return;
    case Tap::PayAgain:
        payOrSay();
        return;
    case Tap::ConfirmAgain:
        // The paid order is confirmed instead of a new one: unanswered again, the tap says so.
        sendConfirm(sale_.confirmingText, intentOrderNotPlacedText(productName_, amount_));
        return;
    case Tap::Create:
        if (sale_.create)
            break;
        createFailed(); // a screen that pays an order made before it opened creates none
        return;
    }
    // An order of this kind paid earlier and not yet confirmed is confirmed before a new one.
    sale_.create(behindOverlay(screen->view(),
                               paying([this](const plat::JsonValue &reply) { createReplied(reply); },
                                      [this] { createFailed(); })
                                   .keepNothing()
                                   .settlesPendingOrderFirst([this](const PendingIntent &pending) {
                                       settlePending(pending);
                                   }),
                               sale_.creatingText));
}

void PaidOrder::settlePending(const PendingIntent &pending)
{
    auto screen = screen_.lock();
    if (!screen)
        return;
    step_ = Step::Confirming;
    const QString line = pending.doneLine();
    const QString act = pending.act;
    LQHttpClient::ShareLQHttpClient().settle(
        pending,
        behindOverlay(screen->view(),
                      paying(
                          [this, line, act](const plat::JsonValue &reply) {
                              step_ = Step::None;
                              // Said with its own title and amount: it is not the order just asked
                              // for. What it changed is read again where it is shown.
                              if (reply["status"].string() == QLatin1String("200")) {
                                  say(line);
                                  plat::NotificationCenter::defaultCenter().postNotificationName(kIntentSettled, act);
                              } else if (sale_.confirmed) {
                                  sale_.confirmed(reply);
                              }
                          },
                          [this] { step_ = Step::None; }, [this] { step_ = Step::None; },
                          // Nothing new was ordered: the tap says so, naming the order it waited for.
                          intentOrderNotPlacedText(pending.title, pending.amount)),
                      sale_.confirmingText),
        true);
}

void PaidOrder::createReplied(const plat::JsonValue &reply)
{
    const QString refusal = sale_.refusal ? sale_.refusal(reply)
                            : reply["status"].string() != QLatin1String("200") ? sale_.failedText
                                                                              : QString();
    if (!refusal.isEmpty()) {
        createFailed();
        say(refusal);
        return;
    }
    const auto [number, amount] = sale_.order ? sale_.order(reply)
                                              : std::pair{reply["ordernum"].text(), reply["money"].string()};
    switch (created(number, amount, sale_.zeroIsFree)) {
    case Outcome::Refused:
        say(sale_.failedText);
        return;
    case Outcome::Free:
        sendConfirm(sale_.freeText.isNull() ? sale_.confirmingText : sale_.freeText);
        return;
    case Outcome::Pay:
        payOrSay();
        return;
    }
}

void PaidOrder::payOrSay()
{
    if (!pay(sale_.productName ? sale_.productName() : QString()))
        say(sale_.payFailedText.isNull() ? sale_.failedText : sale_.payFailedText);
}

RequestOperation PaidOrder::confirm(PayingCompletion done)
{
    return sale_.confirm(std::move(done).sameIntent(confirmKey_).redoUntilAnswered().about(productName_, amount_));
}

void PaidOrder::sendConfirm(const QString &overlayText, const QString &pendingLine)
{
    auto screen = screen_.lock();
    if (!screen || !sale_.confirm)
        return;
    step_ = Step::Confirming;
    // The confirm is this order's one intent, kept on disk until an answer comes: leaving the
    // screen or closing the app leaves it to be sent again (ui/IntentSettler.h).
    const std::optional<PendingIntent> kept = LQHttpClient::intentOf([this] { confirm(paying({}, {})); });
    const QString line = kept ? kept->doneLine() : QString();
    // A confirm sent again after one that got no answer says the order's own line too.
    const bool again = std::exchange(unanswered_, false);
    if (sale_.confirming)
        sale_.confirming();
    confirm(behindOverlay(screen->view(),
                          paying(
                              [this, again, line](const plat::JsonValue &reply) {
                                  confirmed();
                                  if (sale_.confirmed)
                                      sale_.confirmed(reply);
                                  if (again && reply["status"].string() == QLatin1String("200") && !line.isEmpty())
                                      say(line);
                              },
                              [this] { confirmFailed(); }, [this] { confirmUnknown(); }, pendingLine),
                          overlayText));
}

PayingCompletion PaidOrder::paying(std::function<void(const plat::JsonValue &)> replied, std::function<void()> failed,
                                   std::function<void()> unknown, QString pendingLine)
{
    // The screen holds this order: while the screen lives, so does `this`.
    std::weak_ptr<plat::ViewController> weak = screen_;
    RequestCompletionBlock::Recheck recheck;
    if (unknown)
        recheck = [weak, unknown = std::move(unknown), pendingLine] {
            if (auto screen = weak.lock()) {
                showToast(screen->view(), pendingLine.isEmpty() ? intentPendingLine() : pendingLine);
                unknown();
            }
        };
    return RequestCompletionBlock::paying(
        RequestCompletionBlock::acting(
            requests_,
            replyAfterOverlay(weak, [replied = std::move(replied)](plat::ViewController &, const plat::JsonValue &reply) {
                replied(reply);
            }),
            {})
            .onlyOnFailure(undoOnScreen<plat::ViewController>(weak, [failed = std::move(failed)](plat::ViewController &) {
                failed();
            }))
            .onlyOnFailure(sayFailedOnScreen(weak)),
        std::move(recheck));
}

void PaidOrder::say(const QString &text) const
{
    if (auto screen = screen_.lock())
        showToast(screen->view(), text);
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
    case Step::Unconfirmed:
        return Tap::ConfirmAgain;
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
    const auto value = Money::cents(amount);
    if (orderNumber.trimmed().isEmpty() || !value || (*value == 0 && !zeroIsFree)) {
        step_ = Step::None;
        return Outcome::Refused;
    }
    orderNumber_ = orderNumber;
    amount_ = Money::text(*value);
    confirmKey_ = newIntentKey();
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
    productName_ = productName;
    // The confirm as it will go, for the hub to keep from the moment the order is paid.
    std::optional<PendingIntent> confirmIntent;
    if (sale_.confirm)
        confirmIntent = LQHttpClient::intentOf([this] { confirm(paying({}, {})); });
    if (!AllUI::changeZFBWithMoney(amount_, orderNumber_, productName, confirmIntent)) {
        step_ = Step::Created;
        return false;
    }
    step_ = Step::Paying;
    return true;
}

void PaidOrder::confirmed()
{
    if (step_ == Step::Confirming)
        step_ = Step::None;
}

void PaidOrder::confirmFailed()
{
    if (step_ == Step::Confirming)
        step_ = Step::Unconfirmed;
}

void PaidOrder::confirmUnknown()
{
    // Kept on disk, to be confirmed later; the next tap here sends it again, with its key.
    if (step_ == Step::Confirming) {
        step_ = Step::Unconfirmed;
        unanswered_ = true;
    }
}

void PaidOrder::drop()
{
    if (step_ == Step::Created)
        step_ = Step::None;
}

QString PaidOrder::waitingOrder() const
{
    const Step now = step();
    return now == Step::Created || now == Step::Paying ? orderNumber_ : QString();
}

void PaidOrder::succeeded(const plat::Notification &notification)
{
    if (step_ != Step::Paying || orderNumber_.isEmpty())
        return;
    // The hub names the paid order: a success for another order, or for none, is not this one's.
    if (!notification.object.isValid() || notification.object.toString() != orderNumber_)
        return;
    sendConfirm(sale_.confirmingText);
}
