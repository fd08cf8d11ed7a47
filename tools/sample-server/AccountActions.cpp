// Accounts, profile, sign-in, messages, favourites and the shared undo action.
#include "tools/sample-server/Multipart.h"
#include "tools/sample-server/ServerState.h"

#include <QDate>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace sample {

namespace {

// Accepts 11 digits: a 1, then a digit from 3 to 9, then nine more digits.
bool validPhone(const QString &phone)
{
    // Being static, the pattern is compiled once and shared by every call.
    static const QRegularExpression re("^1[3-9][0-9]{9}$");
    return re.match(phone).hasMatch();
}

// Builds the fields a client receives for an account. Every value passes through str, so numbers
// are sent as strings, share is always "1" and username carries the phone number.
QJsonObject profile(const QVariantMap &u)
{
    return {{"id", str(u.value("id"))},           {"realname", str(u.value("realname"))},
            {"image", str(u.value("image"))},     {"sex", str(u.value("sex"))},
            {"birth", str(u.value("birth"))},     {"score", str(u.value("score"))},
            {"growing", str(u.value("growing"))}, {"share", "1"},
            {"username", str(u.value("phone"))}};
}

} // namespace

// Registers the account actions on the server. Read-only actions use setAction, while those that
// change data use setWritingAction with a failure reply. Several handlers capture db by reference
// into *state, so the state object must outlive the server's use of them.
void installAccountActions(SampleServer &server, const StatePtr &state)
{
    SqliteDb &db = state->db;

    // Log in with the phone number and password.
    server.setAction("plogin", [state, &db](const Request &r) {
        // Both username and password must match the same row.
        const auto rows = db.query("SELECT * FROM users WHERE phone = ? AND password = ?",
                                   {r.value("username"), r.value("password")});
        // An empty password is refused even when it matches a stored empty one.
        if (rows.isEmpty() || r.value("password").isEmpty())
            return fail("500", {{"msg", "用户名或密码错误"}});
        return ok(profile(rows.first()));
    });

    // The SMS code: handed out in the reply and written to the log, as no SMS is sent.
    setWritingAction(server, state, "userSendRandomCode", fail("500", {{"msg", "验证码发送失败"}}), [&db, &server](const Request &r) {
        const QString phone = r.value("mobilePhone");
        if (!validPhone(phone))
            return fail("500", {{"msg", "手机号码不正确"}});
        // The upper bound of bounded is excluded, so the code always has exactly six digits.
        const QString code = QString::number(QRandomGenerator::global()->bounded(100000, 1000000));
        // OR REPLACE overwrites a conflicting row rather than failing the insert.
        db.exec("INSERT OR REPLACE INTO codes (phone, code, created) VALUES (?,?,?)", {phone, code, nowText()});
        server.logNote(QStringLiteral("SMS to %1: code %2").arg(phone, code));
        return ok({{"randomCode", code}});
    });

    setWritingAction(server, state, "register", fail("500"), [&db](const Request &r) {
        const QString phone = r.value("username"), password = r.value("password");
        if (!validPhone(phone) || password.isEmpty())
            return fail("500", {{"msg", "注册信息不完整"}});
        // scalar returns an invalid QVariant when no row matches, so a valid one means the phone
        // is already taken; that case is answered with "504".
        if (db.scalar("SELECT 1 FROM users WHERE phone = ?", {phone}).isValid())
            return fail("504", {{"msg", "已经注册"}});
        // A new account is named from the last four digits of its phone. Its sex, birth and image
        // start empty, and its score and growing start at zero.
        db.exec("INSERT INTO users (phone, password, realname, sex, birth, image, score, growing) VALUES (?,?,?,?,?,?,0,0)",
                {phone, password, "用户" + phone.right(4), "", "", ""});
        return ok({{"id", QString::number(db.lastInsertId())}});
    });

    // state "3": set a new password for the account of the phone number `id`.
    setWritingAction(server, state, "updatePwd", fail("500", {{"msg", "修改失败"}}), [&db](const Request &r) {
        // Here id holds the phone number, not the row id.
        const QString phone = r.value("id"), password = r.value("npwd");
        if (password.isEmpty() || !db.scalar("SELECT 1 FROM users WHERE phone = ?", {phone}).isValid())
            return fail("500", {{"msg", "没有此用户"}});
        db.exec("UPDATE users SET password = ? WHERE phone = ?", {password, phone});
        return ok();
    });

    // Multipart: birth, id, realname, sex and the avatar "image"; each but id may be left out.
    setWritingAction(server, state, "updateUserInfo", fail("500"), [state, &db](const Request &r) {
        const QList<FormPart> &parts = r.form;
        const auto text = [&](const char *name) { return partText(parts, name); };
        // userId yields 0 for an unknown account, and such a request is refused.
        const qint64 uid = state->userId(text("id"));
        if (!uid)
            return fail("500", {{"msg", "没有此用户"}});
        // The image stored before this update is kept when no new image arrives; it is also
        // compared with the result afterwards.
        const QString stored = str(db.scalar("SELECT image FROM users WHERE id = ?", {uid}));
        QString image = stored;
        // An image part with no bytes counts as not sent.
        if (const FormPart *p = findPart(parts, "image"); p && !p->data.isEmpty()) {
            if (const QString problem = ServerState::pictureProblem(p->data); !problem.isEmpty())
                return fail("500", {{"msg", problem}});
            // The name joins the account id with the current time in milliseconds. Each upload
            // therefore gets a new name that starts with the account's own prefix.
            const QString saved = state->saveUpload(
                "head", QStringLiteral("%1-%2").arg(uid).arg(QDateTime::currentMSecsSinceEpoch()), p->data);
            // An empty name means the upload could not be saved.
            if (saved.isEmpty())
                return fail("500");
            image = saved;
        }
        // A field that is not sent keeps the stored value.
        const QVariantMap current = state->user(QString::number(uid)).value_or(QVariantMap());
        // A part that is sent replaces the stored value, even when it is empty; a part that is not
        // sent keeps the stored value.
        const auto field = [&](const char *name) { return findPart(parts, name) ? text(name) : str(current.value(name)); };
        db.exec("UPDATE users SET realname = ?, sex = ?, birth = ?, image = ? WHERE id = ?",
                {field("realname"), field("sex"), field("birth"), image, uid});
        // The account's own avatar file that the row no longer names goes once this is stored.
        if (image != stored && stored.startsWith(QStringLiteral("upload/head/%1-").arg(uid)))
            state->releaseUpload(stored);
        // The account was found above, so the optional is dereferenced directly.
        return ok(profile(*state->user(QString::number(uid))));
    });

    // Daily sign-in: five points a day, "504" for a second one on the same day.
    setWritingAction(server, state, "daysign", fail("500"), [state, &db](const Request &r) {
        const qint64 uid = state->userId(r.value("id"));
        if (!uid)
            return fail("500");
        // OR IGNORE together with changes() == 0 tells a repeat sign-in for today from a first
        // one, without a separate lookup.
        db.exec("INSERT OR IGNORE INTO signins (uid, day) VALUES (?,?)", {uid, today()});
        if (db.changes() == 0)
            return fail("504", {{"msg", "不可重复签到"}});
        // A sign-in adds five points and one growth point, and addPoints records those five points
        // with a reason.
        db.exec("UPDATE users SET score = score + 5, growing = growing + 1 WHERE id = ?", {uid});
        state->addPoints(uid, 5, "每日签到");
        return ok({{"score", str(db.scalar("SELECT score FROM users WHERE id = ?", {uid}))}});
    });

    // The days of this month on which the user signed in, and the account's points.
    server.setAction("daysignList", [state, &db](const Request &r) {
        const qint64 uid = state->userId(r.value("id"));
        QJsonArray days;
        // Day values are matched by a prefix of this year and month.
        const QString month = QDate::currentDate().toString("yyyy-MM");
        for (const QVariantMap &row : db.query("SELECT day FROM signins WHERE uid = ? AND day LIKE ? ORDER BY day",
                                               {uid, month + "-%"}))
            days.append(QString::number(str(row.value("day")).mid(8, 2).toInt()));
        QJsonObject body{{"dataList", days}};
        // The score is added only for a known account; an unknown id has uid 0 and so matches no
        // days.
        if (uid)
            body.insert("score", str(db.scalar("SELECT score FROM users WHERE id = ?", {uid})));
        // No sign-ins this month gives code "202", still carrying the body.
        return days.isEmpty() ? fail("202", body) : ok(body);
    });

    // Messages: state "0" a page of the list, state "1" one message, which is then read. Each
    // account has its own copy of every message, and the list names the copies (the row id of the
    // account's message state), so the id alone says whose message is read or deleted.
    setWritingAction(server, state, "notice", fail("500", {{"msg", "加载失败"}}), [state, &db](const Request &r) {
        const qint64 uid = state->userId(r.value("uid"));
        // State "1" reads a single copy by its row id.
        if (r.value("state") == "1") {
            const auto rows = db.query("SELECT s.rowid AS copy, s.uid AS owner, m.id, m.title, m.createtime "
                                       "FROM message_state s JOIN messages m ON m.id = s.mid "
                                       "WHERE s.rowid = ? AND s.deleted = 0",
                                       {r.value("id").toLongLong()});
            // Without a uid the owner check is skipped; with one, a copy belonging to another
            // account is refused.
            if (rows.isEmpty() || (uid && rows.first().value("owner").toLongLong() != uid))
                return fail("500", {{"msg", "暂无消息"}});
            const QVariantMap m = rows.first();
            const qint64 owner = m.value("owner").toLongLong();
            // The copy is marked read before counting, so the unread count already excludes it.
            db.exec("UPDATE message_state SET read = 1 WHERE rowid = ?", {m.value("copy")});
            return ok({{"notice", QJsonObject{{"id", str(m.value("copy"))},
                                              {"title", str(m.value("title"))},
                                              {"createtime", str(m.value("createtime"))},
                                              {"iosContent", "page/notice/" + str(m.value("id")) + ".html"},
                                              {"count", QString::number(state->unreadCount(owner))}}}});
        }
        if (!uid)
            return fail("500", {{"msg", "暂无消息"}});
        // Adds a copy of each message the account lacks, while OR IGNORE keeps the read and
        // deleted flags of copies already there.
        db.exec("INSERT OR IGNORE INTO message_state (uid, mid) SELECT ?, id FROM messages ORDER BY id", {uid});
        QJsonArray rows;
        for (const QVariantMap &m :
             db.query("SELECT s.rowid AS copy, m.title, m.createtime, s.read FROM message_state s "
                      "JOIN messages m ON m.id = s.mid WHERE s.uid = ? AND s.deleted = 0 ORDER BY m.id DESC",
                      {uid}))
            rows.append(QJsonObject{{"id", str(m.value("copy"))},
                                    {"title", str(m.value("title"))},
                                    {"createtime", str(m.value("createtime"))},
                                    {"flag", m.value("read").toInt() ? "1" : "0"}});
        // The list is split into pages of 15 rows, chosen by the request.
        QJsonObject reply = page(rows, r, 15);
        // count is the number of unread copies across the whole list, not just this page.
        reply.insert("count", QString::number(state->unreadCount(uid)));
        return Reply::json(reply);
    });

    // Favourites: state "0" a card, "1" an activity, "5" a merchant.
    setWritingAction(server, state, "addCollect", fail("500", {{"msg", "收藏失败"}}), [state, &db](const Request &r) {
        const qint64 uid = state->userId(r.value("uid"));
        const QString id = r.value("id"), kind = r.value("state");
        // The item must exist for its kind, and any other state is refused.
        const bool known = (kind == "0" && !state->card(id).isEmpty()) || (kind == "1" && !state->activity(id).isEmpty())
                           || (kind == "5" && !state->merchant(id).isEmpty());
        if (!uid || !known)
            return fail("500", {{"msg", "收藏失败"}});
        db.exec("INSERT OR IGNORE INTO favourites (uid, item, state) VALUES (?,?,?)", {uid, id, kind});
        // A repeated favourite changes no row, so it is reported as "507".
        if (db.changes() == 0)
            return fail("507", {{"msg", "已经收藏"}});
        return ok();
    });

    server.setAction("collectList", [state, &db](const Request &r) {
        const qint64 uid = state->userId(r.value("id"));
        QJsonArray rows;
        for (const QVariantMap &f : db.query("SELECT * FROM favourites WHERE uid = ? ORDER BY id DESC", {uid})) {
            const QString item = str(f.value("item")), kind = str(f.value("state"));
            QJsonObject row;
            if (kind == "0") {
                // Each row is built from the current card, activity or merchant data.
                row = state->listRow(state->card(item), r);
            } else if (kind == "1") {
                row = state->listRow(state->activity(item), r);
            } else {
                const QJsonObject m = state->merchant(item);
                row = state->listRow(m, r);
                row.insert("state", "5");
                row.insert("receive", "0");
                double lat = 0, lng = 0;
                // The distance is added only when the request gives a position; mapy is used as
                // latitude and mapx as longitude, rounded to one decimal.
                if (requestPosition(r, &lat, &lng))
                    row.insert("range", QString::number(distanceKm(lat, lng, m.value("mapy").toString().toDouble(),
                                                                   m.value("mapx").toString().toDouble()),
                                                        'f', 1));
            }
            // cid is the favourite's own row id, which is the id that cancelOperate type "1"
            // takes.
            row.insert("cid", str(f.value("id")));
            rows.append(row);
        }
        return Reply::json(page(rows, r, 15));
    });

    // Undo: type "0" unpin a card (state: its list), "1" delete a favourite, "2" ask for an
    // order's refund, "3" delete a message.
    setWritingAction(server, state, "cancelOperate", fail("500", {{"msg", "操作失败"}}), [&db](const Request &r) {
        const QString type = r.value("type"), id = r.value("id");
        // A non-numeric id becomes 0.
        const qint64 key = id.toLongLong();
        if (type == "0") {
            // Only these two fixed table names can be formatted into the SQL.
            const char *table = r.value("state") == "1" ? "bag" : "local_cards";
            db.exec(QStringLiteral("UPDATE %1 SET top = 0 WHERE id = ?").arg(table), {key});
        } else if (type == "1") {
            db.exec("DELETE FROM favourites WHERE id = ?", {key});
        } else if (type == "2") {
            // Only a paid order whose refund is "1" moves to "2".
            db.exec("UPDATE orders SET refund = '2' WHERE id = ? AND paid = 1 AND refund = '1'", {key});
        } else if (type == "3") {
            // The id names one account's copy of the message (see "notice").
            db.exec("UPDATE message_state SET deleted = 1 WHERE rowid = ? AND deleted = 0", {key});
        } else {
            return fail("500");
        }
        // An id that matched no row, or a row that was already changed, is reported as a failure.
        return db.changes() > 0 ? ok() : fail("500", {{"msg", "操作失败"}});
    });
}

} // namespace sample
