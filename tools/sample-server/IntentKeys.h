#pragma once

#include "tools/sample-server/SampleServer.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace sample {

class ServerState;

// The key of an acting request's intent (the query's `intent`: 1 to 64 of [A-Za-z0-9_-]), and
// whether the request only asks for that key's answer (`settle=1`).
struct Intent {
    QString key;
    bool settle = false;
};

bool wellFormedKey(const QString &key);

// The key an answer names in its Idempotency-Key header: the query's `intent` values, when there is
// one and it is well formed; else empty.
QString answerKey(const QStringList &intents);

// The 400 refusal of a request whose `intent` or `settle` is not well formed (more than one of
// either, a key of another shape, `settle` other than "1" or without `intent`, either sent as a form
// part); none otherwise.
std::optional<Reply> refuseBadIntent(const Request &request);

// The request's intent, none when it names none (or names a bad one: refuseBadIntent).
std::optional<Intent> requestIntent(const Request &request);

// The account a writing request names, which its key is kept with: the field each action reads its
// user from (the owner of the paying card for `useCard`), else `userId`, `uid`, `username` or
// `mobilePhone` in the query or the form; empty when it names none. Reads the database: call
// inside the action's transaction.
QString intentAccount(ServerState &state, const Request &request);

// Within a writing action's transaction: the answer for a key already kept (its first answer, or
// the 409 refusal when it was kept for another account or action), after dropping the keys past
// their day; none when the key is new.
std::optional<Reply> keptAnswer(ServerState &state, const QString &key, const QString &account, const QString &act);

// Within the same transaction: keeps the key with its answer, then drops the oldest keys past the
// count bound.
void keepAnswer(ServerState &state, const QString &key, const QString &account, const QString &act, const Reply &reply);

// The answer to a settle of a key that was never done: the key is then kept refused.
Reply notDoneAnswer();
// The answer to a settle whose transaction could not run: no answer yet, ask again.
Reply settleUnavailableAnswer();

} // namespace sample
