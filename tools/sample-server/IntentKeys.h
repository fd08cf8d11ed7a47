#pragma once

#include "tools/sample-server/SampleServer.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace sample {

class ServerState;

// The key of an acting request's intent (the query's `intent`: 1 to 64 of [A-Za-z0-9_-]), whether
// the request only asks for that key's answer (`settle=1`), and whether the client sends the key for
// the first time (`first=1`), so the server cannot have let it go.
struct Intent {
    QString key;
    bool settle = false;
    bool first = false;
};

bool wellFormedKey(const QString &key);

// The key an answer names in its Idempotency-Key header: the query's `intent` values, when there is
// one and it is well formed; else empty.
QString answerKey(const QStringList &intents);

// The time a key carries, in Unix milliseconds: a key of 32 lowercase hex digits laid out as a
// version 7 UUID (RFC 9562) begins with it. None for any other key.
std::optional<qint64> keyTimeMs(const QString &key);

// The 400 refusal of a request whose `intent`, `settle` or `first` is not well formed (more than one
// of any, a key of another shape, `settle` or `first` other than "1" or without `intent`, both
// `settle` and `first`, any sent as a form part); none otherwise.
std::optional<Reply> refuseBadIntent(const Request &request);

// The request's intent, none when it names none (or names a bad one: refuseBadIntent).
std::optional<Intent> requestIntent(const Request &request);

// The account a writing request names, which its key is kept with: the field each action reads its
// user from (the owner of the row it names for `useCard`, `myCardTopOrDel` and `cancelOperate`),
// else `userId`, `uid`, `username` or `mobilePhone` in the query or the form; empty when it names
// none. Reads the database: call inside the action's transaction.
QString intentAccount(ServerState &state, const Request &request);

// The bucket a key of `account` is bounded in, which no two clients share: the id of the user the
// account names (by id, by phone for updatePwd); "tel:" and the phone for a registration or its
// SMS code; else "", which every request that names no user shares.
QString intentBucket(ServerState &state, const QString &act, const QString &account);

// A bucket's mark (a row of intent_gone) in Unix milliseconds of the keys' own time, in SQL.
QString intentMarkSql();

// Whether the request confirms a paid order (it names its `ordernum`): such a request is answered by
// its order, whatever became of its key (setWritingAction).
bool confirmsOrder(const QString &act, const Request &request);
// Whether the order a confirm names is paid already.
bool orderPaid(ServerState &state, const Request &request);

// Within a writing action's transaction: lets go of a few keys past their lifetime (the oldest,
// at most ServerState::kIntentSweepBatch), then answers a key already kept (its first answer, or
// the 409 refusal when it was kept for another account or action); none when the key is not kept,
// or is kept past its lifetime (it is let go then).
std::optional<Reply> keptAnswer(ServerState &state, const QString &key, const QString &account, const QString &act);

// The 400 refusal of a key made more than a day ahead of the server's clock (a phone's clock
// that is wrong), or with `behindToo` (a first send's) more than a day behind it; none for any
// other key.
std::optional<Reply> refuseKeyOffClock(ServerState &state, const QString &key, bool behindToo);

// Whether a key that is not kept may be one the server let go of (asked of a key sent again only:
// a first send's cannot have been kept): its own time is at most its bucket's mark, the latest
// time of the keys the bucket let go (a key without a time, once the bucket let go of any), or is
// older than the lifetime. Beyond ServerState::maxIntentMarks marks
// the lowest fold into the mark of every bucket ("*"), so the marks stay bounded.
bool mayHaveLetGo(ServerState &state, const QString &key, const QString &bucket);

// Within the same transaction: keeps the key with its answer and its time (none: its record time
// stands for it), then lets go of the oldest keys past the bucket's bound and past the bound of all
// keys, by the counts the database keeps.
void keepAnswer(ServerState &state, const QString &key, const QString &account, const QString &bucket,
                const QString &act, const Reply &reply, std::optional<qint64> madeMs);

// The answer to a settle of a key that was never done: the key is then kept refused.
Reply notDoneAnswer();
// The answer to a key that may have been let go of: whether it was done cannot be told. Kept too.
Reply cannotTellAnswer();
// The answer to a settle whose transaction could not run: no answer yet, ask again.
Reply settleUnavailableAnswer();

} // namespace sample
