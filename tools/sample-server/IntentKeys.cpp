#include "tools/sample-server/IntentKeys.h"

#include "tools/sample-server/Multipart.h"
#include "tools/sample-server/ServerState.h"

#include <QDateTime>
#include <QHash>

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

std::optional<Reply> keptAnswer(ServerState &state, const QString &key, const QString &account, const QString &act)
{
    SqliteDb &db = state.db;
    db.exec("DELETE FROM intents WHERE created < ?",
            {QDateTime::currentSecsSinceEpoch() - state.intentLifetimeSecs});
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

void keepAnswer(ServerState &state, const QString &key, const QString &account, const QString &act, const Reply &reply)
{
    SqliteDb &db = state.db;
    db.exec("INSERT INTO intents (key, account, act, http, type, body, created) VALUES (?,?,?,?,?,?,?)",
            {key, account, act, reply.httpStatus, reply.contentType, reply.body, QDateTime::currentSecsSinceEpoch()});
    // Ids only grow (the oldest go first), so those of the latest kept keys are the top ones.
    db.exec("DELETE FROM intents WHERE id <= ?", {db.lastInsertId() - state.maxIntentKeys});
}

Reply notDoneAnswer() { return fail("410", {{"msg", QStringLiteral("未执行")}}); }

Reply settleUnavailableAnswer()
{
    return Reply::json(envelope("503", {{"msg", QStringLiteral("暂时无法确认，请稍后再试")}}), 503);
}

} // namespace sample
