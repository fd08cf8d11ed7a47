// The seed account's sign-ins of this month (seed/content-points.json, key "signins"): only the
// listed days before today, so today's sign-in still succeeds.
#include "tools/sample-server/ServerState.h"

#include <QDate>

namespace sample {

void seedSignIns(ServerState &state)
{
    const QDate now = QDate::currentDate();
    for (const QJsonValue &v : state.content.value("signins").toArray()) {
        const QJsonObject entry = v.toObject();
        const qint64 uid =
            state.db.scalar("SELECT id FROM users WHERE phone = ?", {entry.value("phone").toString()}).toLongLong();
        if (!uid)
            continue;
        for (const QJsonValue &d : entry.value("days").toArray()) {
            const int day = d.toInt();
            if (day < 1 || day >= now.day())
                continue;
            state.db.exec("INSERT OR IGNORE INTO signins (uid, day) VALUES (?,?)",
                          {uid, QDate(now.year(), now.month(), day).toString("yyyy-MM-dd")});
        }
    }
}

} // namespace sample
