// What the demo account has done before its first start: orders with their refund steps,
// consumption records, favourites and reviews (seed/demo.json), so that every list of the
// personal centre shows something at once.

#include "tools/sample-server/ServerState.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>

namespace sample {

namespace {
// The date is `daysAgo` days before now, at half past 10 + daysAgo % 10: daysAgo 13 gives 13 days
// back at "13:30". A missing daysAgo gives today at "10:30".
QString demoTime(const QJsonObject &o)
{
    const QDateTime t = QDateTime::currentDateTime().addDays(-o.value("daysAgo").toInt());
    return t.toString("yyyy-MM-dd") + " " + QStringLiteral("%1:30").arg(10 + o.value("daysAgo").toInt() % 10);
}
} // namespace

// Returns false, with a message in `*error` when error is given, if demo.json cannot be read, its
// phone has no account, or the commit fails.
bool addDemoActivity(ServerState &state, const QString &seedDir, QString *error)
{
    QFile f(seedDir + "/demo.json");
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = "cannot read " + f.fileName();
        return false;
    }
    const QJsonObject demo = QJsonDocument::fromJson(f.readAll()).object();
    SqliteDb &db = state.db;
    const QVariant uid = db.scalar("SELECT id FROM users WHERE phone = ?", {demo.value("phone").toString()});
    if (!uid.isValid()) {
        if (error)
            *error = "demo.json: no account " + demo.value("phone").toString();
        return false;
    }
    // All inserts run in one transaction. Only the COMMIT's result is checked.
    db.exec("BEGIN");
    for (const QJsonValue &v : demo.value("orders").toArray()) {
        const QJsonObject o = v.toObject();
        const QString kind = o.value("kind").toString(), lead = o.value("lead").toString();
        QJsonObject item;
        QString itemId;
        // An order names its item by merchant, by bag card, or by plain id. For a bag card the
        // stored item is the user's bag row id, so a bag row must already exist for that card. A
        // plain id is looked up as an activity when kind is "activity", else as a card.
        if (o.contains("merchant")) {
            itemId = o.value("merchant").toString();
            item = state.merchant(itemId);
        } else if (o.contains("bagCard")) {
            item = state.card(o.value("bagCard").toString());
            itemId = str(db.scalar("SELECT id FROM bag WHERE uid = ? AND card = ?", {uid, o.value("bagCard").toString()}));
        } else {
            itemId = o.value("item").toString();
            item = kind == "activity" ? state.activity(itemId) : state.card(itemId);
        }
        // Skips orders whose item is unknown or whose bag row was not found.
        if (item.isEmpty() || itemId.isEmpty())
            continue;
        // Every demo order is stored as paid (1). The title is `kindFirstTitle(lead, title)` when
        // a lead is given, else the item's title, and the note is appended. A missing num gives 1
        // and missing money 0 cents.
        db.exec("INSERT INTO orders (ordernum, uid, kind, item, title, image, cents, num, paid, refund, created) "
                "VALUES (?,?,?,?,?,?,?,?,1,?,?)",
                {state.newOrderNumber(), uid, kind, itemId, (lead.isEmpty() ? item.value("title").toString() : kindFirstTitle(lead, item.value("title").toString()))
                     + o.value("note").toString(),
                 item.value("image").toString(), seedCents(o.value("money")).value_or(0), o.value("num").toInt(1),
                 o.value("refund").toString(), demoTime(o)});
    }
    for (const QJsonValue &v : demo.value("favourites").toArray()) {
        const QJsonObject fav = v.toObject();
        db.exec("INSERT OR IGNORE INTO favourites (uid, item, state) VALUES (?,?,?)",
                {uid, fav.value("item").toString(), fav.value("state").toString()});
    }
    // Reviews carry the account's real name as it stands when they are seeded.
    const QString name = str(db.scalar("SELECT realname FROM users WHERE id = ?", {uid}));
    for (const QJsonValue &v : demo.value("reviews").toArray()) {
        const QJsonObject r = v.toObject();
        db.exec("INSERT INTO reviews (pid, uid, username, content, star, time, images) VALUES (?,?,?,?,?,?,?)",
                {r.value("pid").toString(), uid, name, r.value("content").toString(), r.value("star").toInt(),
                 demoTime(r), QString::fromUtf8(QJsonDocument(r.value("images").toArray()).toJson(QJsonDocument::Compact))});
    }
    if (!db.exec("COMMIT")) {
        if (error)
            *error = "database: " + db.lastError();
        return false;
    }
    return true;
}

} // namespace sample
