#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

// The intents of the signed-in account whose outcome is not known yet, kept on disk until the
// server has answered them (Documents/pending-intents.json, one list for every account).
//
// An intent is what one tap asks of the server: its key (newIntentKey(), sent as the parameter
// `intent` on every send of it) is made where the tap starts it and reused by every send, so the
// server does it once. An acting request of a signed-in account is written here before it goes out
// and struck once an answer for its key has come; whatever ends the app or the screen in between
// leaves it here, and it is settled later (ui/IntentSettler.h):
// - Settle: asked again with `settle=1`, which makes the server answer the key's first answer if
//   it did it, or refuse the key for good if it did not, so a copy still on its way never acts;
// - Redo: sent again as it was (a paid order's confirm), until an answer comes.
// Main thread only. Bounded: at most kMaxPending intents, each field cut to its bound.
struct PendingIntent {
    enum class Mode { Settle, Redo };
    QString key;
    QString account;
    QString act;
    QString subject; // the action and what it acts on (a card, an item): see net/Actions.h
    QString url;     // as first sent, with its key
    Mode mode = Mode::Settle;
    QString doneText; // said when a later settle finds it done
    qint64 madeAt = 0; // ms since the epoch
};

namespace PendingIntents {

inline constexpr std::size_t kMaxPending = 64;

// Adds or replaces (by key). Past the bound the oldest goes.
void keep(const PendingIntent &intent);
// Strikes an intent once an answer for its key has come.
void strike(const QString &key);
// The pending intent of `account` on the same action and subject, oldest first.
std::optional<PendingIntent> forSubject(const QString &account, const QString &subject);
// Every pending intent of `account`, oldest first.
std::vector<PendingIntent> ofAccount(const QString &account);

// An intent's sends under way in this run (a request or a wait before asking again): a settle
// leaves them to end first.
void markInFlight(const QString &key);
void unmarkInFlight(const QString &key);
bool inFlight(const QString &key);

// Forgets what was read from disk (the app folder changed: tests).
void reload();

} // namespace PendingIntents

// A new intent key: 32 hex digits.
QString newIntentKey();

// The line said once while an intent with no answer is asked again.
QString intentConfirmingText();
// The line said when no answer came after the last try: it is kept and will be checked.
QString intentPendingText();
// The line said when a settle finds the intent was not done (the server refused its key): for a
// paying action, that nothing was paid or redeemed.
QString intentNotDoneText(bool paying);
bool isIntentNotDoneText(const QString &line);
