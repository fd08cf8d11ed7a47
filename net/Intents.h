#pragma once

#include "platform/core/StringConstant.h"
#include "platform/net/QueryBuilder.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

// The intents of the signed-in account whose outcome is not known yet, kept on disk until the
// server has answered them (Documents/pending-intents.json, one list for every account).
//
// An intent is what one tap asks of the server: its key (newIntentKey(), sent as the parameter
// `intent` on every send of it, with `first=1` on the tap's very first: net/Requests.h) is made
// where the tap starts it and reused by every send, so the server does it once. An acting request
// of a signed-in account is written here before it goes out and struck once the server has
// answered its key; whatever ends the app or the screen in between leaves it here, and it is
// settled later (ui/IntentSettler.h). A paid order's confirm is written
// here as soon as the payment entry says the order is paid (app/AppDelegate.h).
//
// What is kept is data: the action, its parameters, its key, its account and what the screen
// named it by (a card's or item's title, an amount). The request is built from them when it is
// sent, for the server the app uses now, and only for an action net/Actions.h declares acting and
// kept; how it is settled and the line said of it come from that declaration, never from the file:
// - Settle: asked again with `settle=1`, which makes the server answer the key's first answer if
//   it did it, or refuse the key for good if it did not, so a copy still on its way never acts;
// - Redo: a paid order's confirm (an action kept by its order), sent again as it is until the
//   server answers it.
// A row read back that is not such data (another action, a bad key or parameter, an order with no
// number) is set aside (Documents/pending-intents-set-aside.json) and blocks nothing; a file that is
// not such a list at all is moved aside whole (pending-intents-unreadable.json).
// Main thread only. Bounded: at most kMaxPending intents, each field cut to its bound.
struct PendingIntent {
    enum class Mode { Settle, Redo };
    QString key;
    QString account;
    QString act;
    plat::QueryItems params; // as the action sends them, without the key
    // What it acts on, as its screen named it (may be empty), and what it moves ("10.00"; empty
    // when nothing or not known). The amount is always the parameter `money` when a paying action
    // sends one. Read back, both only when the row's seal is this install's (a row edited by hand,
    // or of an earlier version, names neither).
    QString title;
    QString amount;
    qint64 madeAt = 0;       // ms since the epoch

    // The action and what it acts on (the parameters its declaration names).
    QString subject() const;
    Mode mode() const;
    // The line said when the server says it was done: "<title> <done text> ¥<amount>", each part
    // only when known.
    QString doneLine() const;
};

namespace PendingIntents {

inline constexpr std::size_t kMaxPending = 64;

// Adds or replaces (by key). Past the bound the oldest goes. An intent that is not data of a kept
// acting action is not kept.
void keep(const PendingIntent &intent);
// Strikes an intent once an answer for its key has come.
void strike(const QString &key);
// The pending intent of `account` on the same action and subject, oldest first.
std::optional<PendingIntent> forSubject(const QString &account, const QString &subject);
// Every pending intent of `account`, oldest first.
std::vector<PendingIntent> ofAccount(const QString &account);
// The rows read from disk and set aside since the last call (their number).
std::size_t takeSetAside();

// An intent's sends under way in this run (a request, a wait before asking again, a paid order's
// alert not yet dismissed): a settle leaves them to end first. Counted: each mark has its unmark.
void markInFlight(const QString &key);
void unmarkInFlight(const QString &key);
bool inFlight(const QString &key);

// Forgets what was read from disk (the app folder changed: tests).
void reload();

} // namespace PendingIntents

// A new intent key: 32 hex digits laid out as a version 7 UUID, the first 12 the milliseconds since
// the epoch when it was made, so the server can tell a key older than what it keeps.
QString newIntentKey();

// The line said once while an intent with no answer is asked again.
QString intentConfirmingText();
// The line said when no answer came after the last try: it is kept and will be checked. Named by
// intentNaming() when the title or amount is given.
QString intentPendingText(const QString &title = {}, const QString &amount = {});
// The line said when a settle finds the intent was not done (the server refused its key): for a
// paying action, that nothing was paid or redeemed.
QString intentNotDoneText(bool paying);
// What names an intent in its lines: "<title> ¥<amount>", each part only when known.
QString intentNaming(const QString &title, const QString &amount);
// The line said when a send asked again, or a settle, finds that the server cannot tell whether it
// did the intent (its key is older than what it keeps), named by intentNaming().
QString intentCannotTellText(const QString &title = {}, const QString &amount = {});
// The line said when the server refuses a new intent's very first send that way: it was not done.
QString intentNotRunText(const QString &title = {});
// The line of an order's tap that confirmed an earlier paid order first and got no answer for it:
// that one is named (intentNaming()), and nothing new was ordered.
QString intentOrderNotPlacedText(const QString &title, const QString &amount);

// Posted with the action's name when a kept intent is settled (or cannot be told of), so a screen
// that shows what it changed reads it again.
inline constexpr plat::StringConstant kIntentSettled = u"IntentSettled";
