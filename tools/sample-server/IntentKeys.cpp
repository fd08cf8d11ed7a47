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
    const QStringList firsts = request.values("first");
    const bool inForm = findPart(request.form, "intent") || findPart(request.form, "settle") || findPart(request.form, "first");
    if (intents.isEmpty() && settles.isEmpty() && firsts.isEmpty() && !inForm)
        return std::nullopt;
    if (inForm)
        return badIntent(QStringLiteral("intent、settle 与 first 只能放在网址中"));
    if (intents.size() > 1 || settles.size() > 1 || firsts.size() > 1)
        return badIntent(QStringLiteral("intent、settle 或 first 重复"));
    if (!intents.isEmpty() && !wellFormedKey(intents.first()))
        return badIntent(QStringLiteral("intent 须为 1 到 64 个字母、数字、_ 或 -"));
    if (!settles.isEmpty() && (settles.first() != QLatin1String("1") || intents.isEmpty()))
        return badIntent(QStringLiteral("settle 只能为 1，且须带 intent"));
    if (!firsts.isEmpty() && (firsts.first() != QLatin1String("1") || intents.isEmpty() || !settles.isEmpty()))
        return badIntent(QStringLiteral("first 只能为 1，须带 intent，且不能与 settle 同用"));
    return std::nullopt;
}

std::optional<Intent> requestIntent(const Request &request)
{
    if (!request.has("intent") || refuseBadIntent(request))
        return std::nullopt;
    return Intent{request.value("intent"), request.value("settle") == QLatin1String("1"),
                  request.value("first") == QLatin1String("1")};
}

namespace {

// The table of the row whose owner a request's key is kept with, for the actions that name a row by
// `id` (empty for any other).
QString ownedRowTable(const Request &request)
{
    const QString act = request.act();
    if (act == QLatin1String("useCard"))
        return QStringLiteral("bag");
    if (act == QLatin1String("myCardTopOrDel"))
        return request.value("type") == QLatin1String("1") ? QStringLiteral("bag") : QStringLiteral("local_cards");
    if (act == QLatin1String("cancelOperate")) {
        const QString type = request.value("type");
        if (type == QLatin1String("0"))
            return request.value("state") == QLatin1String("1") ? QStringLiteral("bag") : QStringLiteral("local_cards");
        if (type == QLatin1String("1"))
            return QStringLiteral("favourites");
        if (type == QLatin1String("2"))
            return QStringLiteral("orders");
        if (type == QLatin1String("3"))
            return QStringLiteral("message_state");
    }
    return QString();
}

bool namesOwnedRow(const QString &act)
{
    return act == QLatin1String("useCard") || act == QLatin1String("myCardTopOrDel")
           || act == QLatin1String("cancelOperate");
}

} // namespace

QString intentAccount(ServerState &state, const Request &request)
{
    const QString act = request.act();
    if (namesOwnedRow(act)) {
        const QString table = ownedRowTable(request);
        if (table.isEmpty())
            return QString();
        const QVariant owner = state.db.scalar(QStringLiteral("SELECT uid FROM %1 WHERE rowid = ?").arg(table),
                                               {request.value("id").toLongLong()});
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
    const QString phone = QStringLiteral("tel:") + account;
    if (act == QLatin1String("register") || act == QLatin1String("userSendRandomCode"))
        return phone;
    if (act == QLatin1String("updatePwd")) {
        const QVariant id = state.db.scalar("SELECT id FROM users WHERE phone = ?", {account});
        return id.isValid() ? str(id) : phone;
    }
    bool isNumber = false;
    const qint64 id = account.toLongLong(&isNumber);
    if (!isNumber || QString::number(id) != account)
        return QString();
    return state.db.scalar("SELECT 1 FROM users WHERE id = ?", {id}).isValid() ? account : QString();
}

QString intentMarkSql()
{
    // A mark of an older server is in record time: a key made up to a day past it may be one it let go.
    return QStringLiteral("IFNULL(made_upto, (upto + %1) * 1000)").arg(ServerState::kIntentClockOffSecs);
}

bool confirmsOrder(const QString &act, const Request &request)
{
    static const QStringList byOrder{"receiveCard", "recharge", "otherOrder", "actOrder"};
    // A top-up's confirm is told from its order by the number alone; the others' by state "1" too.
    return byOrder.contains(act) && !request.value("ordernum").isEmpty()
           && (act == QLatin1String("recharge") || request.value("state") == QLatin1String("1"));
}

bool orderPaid(ServerState &state, const Request &request)
{
    const auto rows = state.db.query("SELECT * FROM orders WHERE ordernum = ?", {request.value("ordernum")});
    return !rows.isEmpty() && orderIsPaid(rows.first());
}

namespace {


// Raises marks by what `marks` selects (bucket, upto, made_upto), each to the latest.
void raiseMarks(SqliteDb &db, const QString &marks, const QVariantList &args)
{
    db.exec("INSERT INTO intent_gone (bucket, upto, made_upto) " + marks
                + " ON CONFLICT (bucket) DO UPDATE SET upto = MAX(upto, excluded.upto), made_upto = MAX(" + intentMarkSql()
                + ", excluded.made_upto)",
            args);
}

// Lets go of the keys whose ids `ids` selects: each bucket's mark rises to the latest time among
// them (a key's own, else the end of the second it was recorded in, which it was made before).
// Past the bound of marks the lowest fold into every bucket's ("*"): what they covered stays
// covered, and a key made after them is still new.
void letGo(ServerState &state, const QString &ids, const QVariantList &args)
{
    SqliteDb &db = state.db;
    raiseMarks(db,
               "SELECT bucket, MAX(created), MAX(IFNULL(made, created * 1000 + 999)) FROM intents WHERE id IN (" + ids
                   + ") GROUP BY bucket",
               args);
    db.exec("DELETE FROM intents WHERE id IN (" + ids + ")", args);
    const qint64 excess = db.scalar("SELECT n FROM intent_counts WHERE bucket = '#marks'").toLongLong()
                          - state.maxIntentMarks;
    if (excess <= 0)
        return;
    const QString lowest = "SELECT bucket FROM intent_gone WHERE bucket != '*' ORDER BY " + intentMarkSql() + " LIMIT ?";
    raiseMarks(db, "SELECT '*', MAX(upto), MAX(" + intentMarkSql() + ") FROM intent_gone WHERE bucket IN (" + lowest + ")",
               {excess});
    db.exec("DELETE FROM intent_gone WHERE bucket IN (" + lowest + ")", {excess});
}

} // namespace

std::optional<Reply> keptAnswer(ServerState &state, const QString &key, const QString &account, const QString &act)
{
    SqliteDb &db = state.db;
    const qint64 cutoff = state.intentClock() - ServerState::kIntentLifetimeSecs;
    // The oldest first, by the index of the record time: a few each request, so none waits on them.
    letGo(state, QStringLiteral("SELECT id FROM intents WHERE created < ? ORDER BY created LIMIT ?"),
          {cutoff, ServerState::kIntentSweepBatch});
    const auto rows = db.query("SELECT id, account, act, http, type, body, created FROM intents WHERE key = ?", {key});
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantMap &kept = rows.first();
    if (kept.value("created").toLongLong() < cutoff) {
        letGo(state, QStringLiteral("SELECT ?"), {kept.value("id")});
        return std::nullopt;
    }
    // A row the action removed (a card deleted) names no one now: its copies are answered.
    if (kept.value("account").toString() != account && !(account.isEmpty() && namesOwnedRow(act)))
        return fail("409", {{"msg", QStringLiteral("此操作属于另一个账号")}});
    if (kept.value("act").toString() != act)
        return fail("409", {{"msg", QStringLiteral("此操作已用于另一项请求")}});
    return Reply::raw(kept.value("body").toByteArray(), kept.value("type").toByteArray(), kept.value("http").toInt());
}

std::optional<Reply> refuseKeyOffClock(ServerState &state, const QString &key, bool behindToo)
{
    const std::optional<qint64> madeMs = keyTimeMs(key);
    const qint64 nowMs = state.intentClock() * 1000;
    constexpr qint64 offMs = ServerState::kIntentClockOffSecs * 1000;
    if (!madeMs || (*madeMs <= nowMs + offMs && (!behindToo || *madeMs >= nowMs - offMs)))
        return std::nullopt;
    return Reply::json(envelope("400", {{"msg", QStringLiteral("手机时间与服务器相差超过一天，请校准时间后重试")}}), 400);
}

bool mayHaveLetGo(ServerState &state, const QString &key, const QString &bucket)
{
    const std::optional<qint64> madeMs = keyTimeMs(key);
    if (madeMs && *madeMs < (state.intentClock() - ServerState::kIntentLifetimeSecs) * 1000)
        return true;
    // "*": every bucket, for what a server from before the marks let go of.
    const QVariant upto = state.db.scalar("SELECT MAX(" + intentMarkSql() + ") FROM intent_gone WHERE bucket IN (?, '*')", {bucket});
    if (upto.isNull())
        return false;
    return !madeMs || *madeMs <= upto.toLongLong();
}

void keepAnswer(ServerState &state, const QString &key, const QString &account, const QString &bucket,
                const QString &act, const Reply &reply, std::optional<qint64> madeMs)
{
    SqliteDb &db = state.db;
    db.exec("INSERT INTO intents (key, account, bucket, act, http, type, body, created, made) VALUES (?,?,?,?,?,?,?,?,?)",
            {key, account, bucket, act, reply.httpStatus, reply.contentType, reply.body, state.intentClock(),
             madeMs ? QVariant(*madeMs) : QVariant()});
    // Ids only grow, so the oldest keys have the lowest.
    const qint64 inBucket = db.scalar("SELECT n FROM intent_counts WHERE bucket = ?", {bucket}).toLongLong();
    if (inBucket > ServerState::kIntentKeysPerBucket)
        letGo(state, QStringLiteral("SELECT id FROM intents WHERE bucket = ? ORDER BY id LIMIT ?"),
              {bucket, inBucket - ServerState::kIntentKeysPerBucket});
    const qint64 all = db.scalar("SELECT n FROM intent_counts WHERE bucket = '*'").toLongLong();
    if (all > state.maxIntentKeys)
        letGo(state, QStringLiteral("SELECT id FROM intents ORDER BY id LIMIT ?"), {all - state.maxIntentKeys});
}

Reply notDoneAnswer() { return fail("410", {{"msg", QStringLiteral("未执行")}}); }

Reply cannotTellAnswer() { return fail("412", {{"msg", QStringLiteral("结果无法确认")}}); }

Reply settleUnavailableAnswer()
{
    return Reply::json(envelope("503", {{"msg", QStringLiteral("暂时无法确认，请稍后再试")}}), 503);
}

} // namespace sample
