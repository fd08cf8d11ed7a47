// The personal ledger: entries by day, read back by month.
#include "tools/sample-server/ServerState.h"

#include <QDate>

namespace sample {

void installLedgerActions(SampleServer &server, const StatePtr &state)
{
    SqliteDb &db = state->db;

    // state "0", "1" money in and out; "3", "4" debts owed by and to the user.
    server.setAction("userBillAdd", [state, &db](const Request &r) {
        const qint64 uid = state->userId(r.value("id"));
        const QString kind = r.value("state");
        const QString day = r.value("time").left(10);
        double money = 0;
        if (!uid || !QStringList{"0", "1", "3", "4"}.contains(kind) || r.value("content").isEmpty()
            || !parseMoney(r.value("money"), &money) || !QDate::fromString(day, "yyyy-MM-dd").isValid())
            return fail("500", {{"msg", "记录失败"}});
        db.exec("INSERT INTO bills (uid, day, state, content, money) VALUES (?,?,?,?,?)",
                {uid, day, kind, r.value("content"), money});
        return ok({{"id", QString::number(db.lastInsertId())}});
    });

    // A month ("yyyy-MM") of the flow (state "0") or the debts (state "1"), by day, newest
    // first, with the month's totals under data.data.
    server.setAction("userBillList", [state, &db](const Request &r) {
        const qint64 uid = state->userId(r.value("id"));
        const QString month = r.value("time").left(7);
        const bool debts = r.value("state") == "1";
        QJsonArray sections;
        QJsonArray entries;
        QString current;
        const auto flush = [&] {
            if (!entries.isEmpty())
                sections.append(QJsonObject{{"time", current}, {"secondList", entries}});
            entries = QJsonArray();
        };
        for (const QVariantMap &b :
             db.query(QStringLiteral("SELECT * FROM bills WHERE uid = ? AND substr(day, 1, 7) = ? AND state IN (%1) "
                                     "ORDER BY day DESC, id")
                          .arg(debts ? "'3','4'" : "'0','1'"),
                      {uid, month})) {
            if (str(b.value("day")) != current) {
                flush();
                current = str(b.value("day"));
            }
            entries.append(QJsonObject{{"id", str(b.value("id"))},
                                       {"state", str(b.value("state"))},
                                       {"content", str(b.value("content"))},
                                       {"money", b.value("money").toDouble()}});
        }
        flush();
        const auto total = [&](const char *kinds) {
            return db.scalar(QStringLiteral("SELECT COALESCE(SUM(money), 0) FROM bills WHERE uid = ? AND "
                                            "substr(day, 1, 7) = ? AND state IN (%1)")
                                 .arg(kinds),
                             {uid, month})
                .toDouble();
        };
        const QJsonObject totals{{"zc", total("'1'")}, {"sr", total("'0'")}, {"owe", total("'3'")}, {"owed", total("'4'")}};
        return Reply::json(envelope(sections.isEmpty() ? "202" : "200",
                                    {{"dataList", sections}, {"data", QJsonObject{{"data", totals}}}}));
    });
}

} // namespace sample
