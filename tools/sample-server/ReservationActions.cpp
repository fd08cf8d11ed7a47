// Meal packages and table bookings (content-reservations.json): the two lists, a package's
// dishes, and the two-step order (create, then confirm once paid). The server computes every
// amount itself in whole cents and refuses an order whose money differs from it.
#include "tools/sample-server/ServerState.h"

#include <QRegularExpression>

namespace sample {

namespace {

QJsonArray reserveList(const ServerState &state, const char *key)
{
    return state.content.value("reservations").toObject().value(QLatin1String(key)).toArray();
}

QJsonObject reserveFind(const ServerState &state, const char *key, const QString &id)
{
    for (const QJsonValue &v : reserveList(state, key))
        if (v.toObject().value("id").toString() == id)
            return v.toObject();
    return {};
}

// The meal's amount: "<dish id>@<count>," for each dish, every dish one of the restaurant's
// packages offers; nothing for an unknown dish, a bad count or an empty order.
std::optional<qint64> mealCents(const ServerState &state, const QString &restaurant, const QString &content)
{
    QHash<QString, qint64> prices;
    for (const QJsonValue &p : reserveList(state, "packages")) {
        if (p.toObject().value("restaurant").toString() != restaurant)
            continue;
        for (const QJsonValue &d : p.toObject().value("dishes").toArray())
            if (const auto cents = seedCents(d.toObject().value("price")))
                prices.insert(d.toObject().value("id").toString(), *cents);
    }
    if (!content.endsWith(','))
        return std::nullopt;
    qint64 total = 0;
    const QStringList items = content.chopped(1).split(',');
    for (const QString &item : items) {
        const QStringList parts = item.split('@');
        bool okCount = false;
        const int count = parts.value(1).toInt(&okCount);
        if (parts.size() != 2 || !okCount || count < 1 || count > 999 || !prices.contains(parts[0]))
            return std::nullopt;
        total += prices.value(parts[0]) * count;
    }
    return total;
}

// The number of dishes of a valid meal content ("<dish>@<count>,…").
int mealDishCount(const QString &content)
{
    int total = 0;
    for (const QString &item : content.chopped(1).split(','))
        total += item.section('@', 1, 1).toInt();
    return total;
}

// "0,<diners>,<time>,<name>@<女|男>@<phone>" or "1,...,<name>@<女|男>@<phone>" for another person.
bool tableContentValid(const QString &content)
{
    static const QRegularExpression self(QStringLiteral("^0,[1-9]\\d?,[^,@]+,[^,@]+@[女男]@1\\d{10}$"));
    static const QRegularExpression other(
        QStringLiteral("^1,[1-9]\\d?,[^,@]+,[^,@]+@[女男]@1\\d{10},[^,@]+@[女男]@1\\d{10}$"));
    return self.match(content).hasMatch() || other.match(content).hasMatch();
}

} // namespace

QByteArray reservationPage(const ServerState &state, const QString &kind, const QString &id, QString *title)
{
    const QJsonObject item = reserveFind(state, kind == "danner" ? "packages" : "restaurants", id);
    if (item.isEmpty())
        return {};
    *title = item.value("title").toString();
    QString body = "<p>" + item.value(item.contains("intro") ? "intro" : "summary").toString().toHtmlEscaped() + "</p>";
    if (kind == "danner") {
        body += "<h2>菜品</h2><ul>";
        for (const QJsonValue &d : item.value("dishes").toArray()) {
            const auto cents = seedCents(d.toObject().value("price"));
            body += "<li>" + d.toObject().value("title").toString().toHtmlEscaped() + " ￥"
                    + centsText(cents.value_or(0)) + "</li>";
        }
        body += "</ul><p>温馨提示：套餐仅限堂食，不与其他优惠同享。</p>";
    }
    return body.toUtf8();
}

void installReservationActions(SampleServer &server, const StatePtr &state)
{
    SqliteDb &db = state->db;

    // state "0" meal packages, "1" restaurants taking table bookings.
    server.setAction("partnerList", [state](const Request &r) {
        const char *key = r.value("state") == "0" ? "packages" : r.value("state") == "1" ? "restaurants" : nullptr;
        if (!key)
            return fail("202");
        QJsonArray rows;
        for (const QJsonValue &v : reserveList(*state, key)) {
            const QJsonObject o = v.toObject();
            rows.append(QJsonObject{{"id", o.value("id")}, {"title", o.value("title")}, {"image", o.value("image")},
                                    {"summary", o.value("summary")}, {"positive", o.value("positive")},
                                    {"deposit", o.value("deposit")}});
        }
        return Reply::json(page(rows, r, 15));
    });

    // A package with its pictures and dishes; "id" of the reply is its restaurant's.
    server.setAction("otherDetail", [state](const Request &r) {
        const QJsonObject p = reserveFind(*state, "packages", r.value("id"));
        if (p.isEmpty())
            return fail("500", {{"msg", "加载数据失败"}});
        return ok({{"id", p.value("restaurant")},
                   {"title", p.value("title")},
                   {"imgs", p.value("imgs")},
                   {"dataList", p.value("dishes")},
                   {"iosDetail", "page/danner/" + p.value("id").toString() + ".html"}});
    });

    // status "0" a meal at a restaurant, "1" a table booking. state "0" creates the order with
    // the amount the server computes (the money sent must be that amount) and answers it as
    // two-decimal text; state "1" confirms an order of the same user, kind, restaurant and amount,
    // once (a confirm of one confirmed before is answered as it was).
    setWritingAction(server, state, "otherOrder", fail("500", {{"msg", "订单生成失败"}}), [state, &db](const Request &r) {
        const qint64 uid = state->userId(r.value("uid"));
        const bool table = r.value("status") == "1";
        const QString kind = table ? "table" : "meal";
        const QJsonObject restaurant = reserveFind(*state, "restaurants", r.value("id"));
        const auto sent = parseCents(r.value("money"));
        if (!uid || restaurant.isEmpty() || !sent || (r.value("status") != "0" && !table))
            return fail("500", {{"msg", "订单生成失败"}});
        if (r.value("state") == "0") {
            std::optional<qint64> cents;
            if (table)
                cents = tableContentValid(r.value("content")) ? seedCents(restaurant.value("deposit")) : std::nullopt;
            else
                cents = mealCents(*state, r.value("id"), r.value("content"));
            if (!cents || (!table && *cents == 0))
                return fail("500", {{"msg", "订单内容不正确"}});
            if (*cents != *sent)
                return fail("500", {{"msg", "金额不正确"}});
            const QString n = state->newOrderNumber();
            // A meal's quantity is its number of dishes.
            db.exec("INSERT INTO orders (ordernum, uid, kind, item, title, image, cents, num, content, created) "
                    "VALUES (?,?,?,?,?,?,?,?,?,?)",
                    {n, uid, kind, r.value("id"), kindFirstTitle(table ? "订座" : "订餐", restaurant.value("title").toString()),
                     restaurant.value("image").toString(), *cents,
                     table ? 1 : mealDishCount(r.value("content")), r.value("content"), nowText()});
            return ok({{"ordernum", n}, {"money", centsText(*cents)}});
        }
        if (r.value("state") != "1")
            return fail("500", {{"msg", "确认失败"}});
        const auto rows = db.query("SELECT * FROM orders WHERE ordernum = ? AND uid = ? AND kind = ? AND item = ?",
                                   {r.value("ordernum"), uid, kind, r.value("id")});
        if (rows.isEmpty() || rows.first().value("cents").toLongLong() != *sent)
            return fail("500", {{"msg", "确认失败"}});
        // Confirmed before: answered as then, and paid once.
        markOrderPaid(db, rows.first());
        return ok({{"ordernum", r.value("ordernum")}});
    });
}

} // namespace sample
