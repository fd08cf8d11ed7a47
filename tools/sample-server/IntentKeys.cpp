#include "tools/sample-server/IntentKeys.h"

#include "tools/sample-server/Multipart.h"
#include "tools/sample-server/ServerState.h"

namespace sample {

namespace {

constexpr qsizetype kMaxKeyLength = 64;

Reply badIntent(const QString &msg) { return Reply::json(envelope("400", {{"msg", msg}}), 400); }

// The first non-empty value of `field`, in the query and then in the form.
QString named(const Request &request, const QString &field)
{
    if (const QString v = request.value(field); !v.isEmpty())
        return v;
    return partText(request.form, field);
}

} // namespace

bool wellFormedKey(const QString &key)
{
    if (key.isEmpty() || key.size() > kMaxKeyLength)
        return false;
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_'
                             || u == '-';
        if (!allowed)
            return false;
    }
    return true;
}

QString answerKey(const QStringList &intents)
{
    return intents.size() == 1 && wellFormedKey(intents.first()) ? intents.first() : QString();
}

std::optional<qint64> keyTimeMs(const QString &key)
{
    if (key.size() != 32)
        return std::nullopt;
    for (const QChar c : key)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return std::nullopt;
    if (key.at(12) != u'7' || !QStringLiteral("89ab").contains(key.at(16)))
        return std::nullopt;
    return key.left(12).toLongLong(nullptr, 16);
}

std::optional<Reply> refuseBadIntent(const Request &request)
{
    const QStringList intents = request.values("intent");
    const QStringList settles = request.values("settle");
    if (intents.isEmpty() && settles.isEmpty() && !findPart(request.form, "intent") && !findPart(request.form, "settle"))
        return std::nullopt;
    if (findPart(request.form, "intent") || findPart(request.form, "settle"))
        return badIntent(QStringLiteral("intent 与 settle 只能放在网址中"));
    if (intents.size() > 1 || settles.size() > 1)
        return badIntent(QStringLiteral("intent 或 settle 重复"));
    if (!intents.isEmpty() && !wellFormedKey(intents.first()))
        return badIntent(QStringLiteral("intent 须为 1 到 64 个字母、数字、_ 或 -"));
    if (!settles.isEmpty() && (settles.first() != QLatin1String("1") || intents.isEmpty()))
        return badIntent(QStringLiteral("settle 只能为 1，且须带 intent"));
    return std::nullopt;
}

std::optional<Intent> requestIntent(const Request &request)
{
    if (!request.has("intent") || refuseBadIntent(request))
        return std::nullopt;
    return Intent{request.value("intent"), request.value("settle") == QLatin1String("1")};
}

QString intentAccount(ServerState &state, const Request &request)
{
    const QString act = request.act();
    if (act == QLatin1String("useCard")) {
        const QVariant owner = state.db.scalar("SELECT uid FROM bag WHERE id = ?", {request.value("id").toLongLong()});
        return owner.isValid() ? str(owner) : QString();
    }
    // The actions that name their user by `id` (a phone number for updatePwd).
    static const QStringList byId{"receiveCard", "daysign", "userBillAdd", "feedback", "updatePwd", "uploadCard",
                                  "updateUserInfo"};
    if (byId.contains(act))
        return named(request, QStringLiteral("id")).trimmed();
    for (const char *field : {"userId", "uid", "username", "mobilePhone"})
        if (const QString v = named(request, QLatin1String(field)); !v.isEmpty())
            return v.trimmed();
    return QString();
}

QString intentBucket(ServerState &state, const QString &act, const QString &account)
{
    if (account.isEmpty())
        return QString();
    if (act == QLatin1String("updatePwd"))
        return str(state.db.scalar("SELECT id FROM users WHERE phone = ?", {account}));
    bool isNumber = false;
    const qint64 id = account.toLongLong(&isNumber);
    if (!isNumber || QString::number(id) != account)
        return QString();
    return state.db.scalar("SELECT 1 FROM users WHERE id = ?", {id}).isValid() ? account : QString();
}

namespace {

// Lets go of the keys `where` picks: each bucket's mark rises to the latest record time among them.
void letGo(SqliteDb &db, const QString &where, const QVariantList &args)
{
    db.exec("INSERT INTO intent_gone (bucket, upto) SELECT bucket, MAX(created) FROM intents WHERE " + where
                + " GROUP BY bucket ON CONFLICT (bucket) DO UPDATE SET upto = MAX(upto, excluded.upto)",
            args);
    db.exec("DELETE FROM intents WHERE " + where, args);
}

} // namespace

std::optional<Reply> keptAnswer(ServerState &state, const QString &key, const QString &account, const QString &act)
{
    SqliteDb &db = state.db;
    letGo(db, QStringLiteral("created < ?"), {state.intentClock() - ServerState::kIntentLifetimeSecs});
    const auto rows = db.query("SELECT account, act, http, type, body FROM intents WHERE key = ?", {key});
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantMap &kept = rows.first();
    if (kept.value("account").toString() != account)
        return fail("409", {{"msg", QStringLiteral("此操作属于另一个账号")}});
    if (kept.value("act").toString() != act)
        return fail("409", {{"msg", QStringLiteral("此操作已用于另一项请求")}});
    return Reply::raw(kept.value("body").toByteArray(), kept.value("type").toByteArray(), kept.value("http").toInt());
}

bool mayHaveLetGo(ServerState &state, const QString &key, const QString &bucket)
{
    constexpr qint64 slack = ServerState::kIntentClockSlackSecs;
    const std::optional<qint64> madeMs = keyTimeMs(key);
    if (madeMs && *madeMs < (state.intentClock() - ServerState::kIntentLifetimeSecs + slack) * 1000)
        return true;
    // "*": every bucket, for what a server from before the marks let go of.
    const QVariant mark = state.db.scalar("SELECT MAX(upto) FROM intent_gone WHERE bucket IN (?, '*')", {bucket});
    if (mark.isNull())
        return false;
    return !madeMs || *madeMs <= (mark.toLongLong() + slack) * 1000;
}

void keepAnswer(ServerState &state, const QString &key, const QString &account, const QString &bucket,
                const QString &act, const Reply &reply)
{
    SqliteDb &db = state.db;
    db.exec("INSERT INTO intents (key, account, bucket, act, http, type, body, created) VALUES (?,?,?,?,?,?,?,?)",
            {key, account, bucket, act, reply.httpStatus, reply.contentType, reply.body, state.intentClock()});
    // Ids only grow, so the oldest keys have the lowest.
    const qint64 id = db.lastInsertId();
    const QVariant pastBucket = db.scalar("SELECT id FROM intents WHERE bucket = ? ORDER BY id DESC LIMIT 1 OFFSET ?",
                                          {bucket, ServerState::kIntentKeysPerBucket});
    if (pastBucket.isValid())
        letGo(db, QStringLiteral("bucket = ? AND id <= ?"), {bucket, pastBucket});
    // Every key is within the latest maxIntentKeys ids unless one of a lower id is left: only then
    // are they counted.
    if (!db.scalar("SELECT 1 FROM intents WHERE id <= ? LIMIT 1", {id - state.maxIntentKeys}).isValid())
        return;
    const qint64 excess = db.scalar("SELECT COUNT(*) FROM intents").toLongLong() - state.maxIntentKeys;
    if (excess > 0)
        letGo(db, QStringLiteral("id <= ?"), {db.scalar("SELECT id FROM intents ORDER BY id LIMIT 1 OFFSET ?", {excess - 1})});
}

Reply notDoneAnswer() { return fail("410", {{"msg", QStringLiteral("未执行")}}); }

Reply cannotTellAnswer() { return fail("412", {{"msg", QStringLiteral("结果无法确认")}}); }

Reply settleUnavailableAnswer()
{
    return Reply::json(envelope("503", {{"msg", QStringLiteral("暂时无法确认，请稍后再试")}}), 503);
}

} // namespace sample
