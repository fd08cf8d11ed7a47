// The personal ledger: entries by day, read back by month. Amounts are kept in whole cents, so
// every total is exact.
#include "tools/sample-server/ServerState.h"

#include <QDate>

namespace sample {

namespace {

// An entry's amount in cents (parseCents), zero refused.
std::optional<qint64> ledgerCents(const QString &text)
{
    // An amount that parseCents cannot read gives none, and so does a zero or negative one;
    // callers then refuse the request or skip the seed entry.
    const auto cents = parseCents(text);
    return cents && *cents > 0 ? cents : std::nullopt;
}

// Cents as the JSON number of yuan; its shortest text is the exact amount (123456789 -> 1234567.89).
double ledgerYuan(qint64 cents) { return double(cents) / 100.0; }

// The demo account's entries of content-ledger.json, dated in the current and the previous month.
void seedLedger(ServerState &state)
{
    // The seed names its account by phone. When no user has that phone, nothing is seeded and the
    // ledger table stays empty.
    const QJsonObject seed = state.content.value("ledger").toObject();
    const QVariant uid = state.db.scalar("SELECT id FROM users WHERE phone = ?", {seed.value("phone").toString()});
    if (uid.isNull())
        return;
    // Dates are worked out from today's date, so the seed always falls in the current month and
    // the one before, whenever the server starts.
    const QDate now = QDate::currentDate();
    // All seed rows go in one transaction, so they are written together.
    state.db.exec("BEGIN");
    for (const QJsonValue &v : seed.value("entries").toArray()) {
        const QJsonObject e = v.toObject();
        // monthsAgo 0 is the current month and 1 is the previous one. Only the year and month of
        // the result are used, so the day that addMonths lands on does not matter.
        const QDate month = now.addMonths(-e.value("monthsAgo").toInt());
        // The seed's day is clamped to the month's length. Day 31 in a 30-day month becomes 30,
        // and a missing or zero day becomes 1.
        int day = qBound(1, e.value("day").toInt(), month.daysInMonth());
        // In the current month the day is also capped at today, so no seeded entry lies in the
        // future. Day 20 on the 5th of the month becomes 5.
        if (month.month() == now.month() && month.year() == now.year())
            day = qMin(day, now.day());
        // A seed entry whose money is unreadable or not positive is skipped rather than stored.
        const auto cents = ledgerCents(e.value("money").toString());
        if (!cents)
            continue;
        state.db.exec("INSERT INTO ledger (uid, day, state, content, cents) VALUES (?,?,?,?,?)",
                      {uid, QDate(month.year(), month.month(), day).toString("yyyy-MM-dd"), e.value("state").toString(),
                       e.value("content").toString(), *cents});
    }
    state.db.exec("COMMIT");
}

} // namespace

void installLedgerActions(SampleServer &server, const StatePtr &state)
{
    SqliteDb &db = state->db;
    // Whether the table exists is checked before it is created. That way the demo entries are
    // seeded only into a ledger made in this run, never added again to an existing one.
    const bool fresh = db.scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'ledger'").toInt() == 0;
    db.script("CREATE TABLE IF NOT EXISTS ledger (id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, day TEXT NOT NULL,"
              " state TEXT NOT NULL, content TEXT, cents INTEGER NOT NULL);");
    if (fresh)
        seedLedger(*state);

    // state "0", "1" money in and out; "3", "4" debts owed by and to the user.
    setWritingAction(server, state, "userBillAdd", fail("500", {{"msg", "记录失败"}}), [state, &db](const Request &r) {
        // A zero uid means the id names no user and is refused below, along with every other bad
        // field, with the same failure.
        const qint64 uid = state->userId(r.value("id"));
        const QString kind = r.value("state");
        // Only the first ten characters of time are kept, so a value with a time of day after its
        // date still passes the yyyy-MM-dd check.
        const QString day = r.value("time").left(10);
        const auto cents = ledgerCents(r.value("money"));
        if (!uid || !QStringList{"0", "1", "3", "4"}.contains(kind) || r.value("content").isEmpty() || !cents
            || !QDate::fromString(day, "yyyy-MM-dd").isValid())
            return fail("500", {{"msg", "记录失败"}});
        db.exec("INSERT INTO ledger (uid, day, state, content, cents) VALUES (?,?,?,?,?)",
                {uid, day, kind, r.value("content"), *cents});
        // The new row's id is returned as a string.
        return ok({{"id", QString::number(db.lastInsertId())}});
    });

    // A month ("yyyy-MM") of the flow (state "0") or the debts (state "1"), by day, newest
    // first, with the month's totals under data.data.
    server.setAction("userBillList", [state, &db](const Request &r) {
        const qint64 uid = state->userId(r.value("id"));
        // The month is matched against the first seven characters of each stored day.
        const QString month = r.value("time").left(7);
        // Any state other than "1" lists the flow, state "0" and "1" rows.
        const bool debts = r.value("state") == "1";
        QJsonArray sections;
        QJsonArray entries;
        QString current;
        // flush closes the day being built: it appends that day's section only when it has
        // entries, then starts an empty list.
        const auto flush = [&] {
            if (!entries.isEmpty())
                sections.append(QJsonObject{{"time", current}, {"secondList", entries}});
            entries = QJsonArray();
        };
        // The rows are sorted by day, newest first, and by id within a day. Entries of one day are
        // therefore contiguous, and a change of day starts a new section.
        for (const QVariantMap &b :
             db.query(QStringLiteral("SELECT * FROM ledger WHERE uid = ? AND substr(day, 1, 7) = ? AND state IN (%1) "
                                     "ORDER BY day DESC, id")
                          .arg(debts ? "'3','4'" : "'0','1'"),
                      {uid, month})) {
            // On the first row current is empty, so it always differs. That flush is a no-op
            // because no entries have been gathered yet.
            if (str(b.value("day")) != current) {
                flush();
                current = str(b.value("day"));
            }
            entries.append(QJsonObject{{"id", str(b.value("id"))},
                                       {"state", str(b.value("state"))},
                                       {"content", str(b.value("content"))},
                                       {"money", ledgerYuan(b.value("cents").toLongLong())}});
        }
        // The last day's entries are flushed after the loop ends.
        flush();
        // COALESCE turns a month with no rows of a kind into a total of 0 rather than null.
        const auto total = [&](const char *kinds) {
            return ledgerYuan(db.scalar(QStringLiteral("SELECT COALESCE(SUM(cents), 0) FROM ledger WHERE uid = ? AND "
                                                       "substr(day, 1, 7) = ? AND state IN (%1)")
                                            .arg(kinds),
                                        {uid, month})
                                  .toLongLong());
        };
        // zc totals state "1" (money out), sr state "0" (money in), owe state "3" and owed state
        // "4". All four totals are sent whichever list was asked for.
        const QJsonObject totals{{"zc", total("'1'")}, {"sr", total("'0'")}, {"owe", total("'3'")}, {"owed", total("'4'")}};
        // When the asked list has no entries the code is "202", but the totals are still sent.
        return Reply::json(envelope(sections.isEmpty() ? "202" : "200",
                                    {{"dataList", sections}, {"data", QJsonObject{{"data", totals}}}}));
    });
}

} // namespace sample
