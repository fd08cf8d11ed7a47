// Cards and activities: lists, details, the card bag, orders and payments, points.
#include "tools/sample-server/Multipart.h"
#include "tools/sample-server/ServerState.h"

#include <algorithm>
#include <optional>

namespace sample {

namespace {

// Indexed by a card's `state` clamped to 0..3, so "3" names the stored-value kind that `recharge`
// requires and that `userCards` lists as 储值卡. A state past 3 reads as 3, and a non-numeric one as
// 0.
const char *const kKindNames[] = {"优惠卡", "打折卡", "计次卡", "储值卡"};

// The order of both card lists: the pinned cards first, the latest pin first (a pin of an older
// server, turn 0, after those), then the others by id. `top` stays 0 or 1; an unpin leaves the
// turn, which counts only while the card is pinned.
const char *const kPinnedFirst = "top DESC, top * pin_turn DESC, id";

// Tests one list filter against one card or activity row. An empty filter value accepts every row.
// Any `key` other than "class" or "district" is treated as a keyword.
bool matches(const QJsonObject &item, const ServerState &state, const QString &key, const QString &value)
{
    if (value.isEmpty())
        return true;
    // A class filter matches either the top category or the finer `minClass`, so a parent or a
    // child category id both select the row.
    if (key == "class")
        return item.value("category").toString() == value || item.value("minClass").toString() == value;
    if (key == "district")
        return item.value("district").toString() == value;
    // keyword
    const QJsonObject m = state.merchant(item.value("pid").toString());
    // A keyword hit in the title, the summary or the owning merchant's title is enough, ignoring
    // case. A merchant not found gives an empty title, which matches only an empty keyword, and
    // that case returned earlier.
    return item.value("title").toString().contains(value, Qt::CaseInsensitive)
           || item.value("summary").toString().contains(value, Qt::CaseInsensitive)
           || m.value("title").toString().contains(value, Qt::CaseInsensitive);
}

// The nearby tab's groups: one per merchant, in the order of its first card, with the
// merchant's distance and `num` the cards beyond the two shown first.
QJsonArray nearbyGroups(const ServerState &state, const QJsonArray &rows)
{
    // `order` keeps merchants in the order their first row appears. The rows arrive already
    // sorted, so the groups follow the chosen sort of their leading card.
    QStringList order;
    QHash<QString, QJsonArray> cardsOf;
    QHash<QString, QString> rangeOf;
    for (const QJsonValue &v : rows) {
        const QJsonObject row = v.toObject();
        // The merchant is found through the card table by the row's id, not read from the row
        // itself.
        const QString pid = state.card(row.value("id").toString()).value("pid").toString();
        if (!cardsOf.contains(pid)) {
            order.append(pid);
            // A group's distance is the `range` of its first row, which under the distance sort is
            // the nearest one.
            rangeOf.insert(pid, row.value("range").toString());
        }
        cardsOf[pid].append(row);
    }
    QJsonArray groups;
    for (const QString &pid : order) {
        const QJsonArray list = cardsOf.value(pid);
        QJsonObject group{{"id", pid},
                          {"name", state.merchant(pid).value("title").toString()},
                          {"range", rangeOf.value(pid)},
                          {"dataList", list}};
        // `num` counts the hidden cards and is left out when none are hidden. With 5 cards it is
        // "3"; with 2 or fewer the key is absent.
        if (list.size() > 2)
            group.insert("num", QString::number(list.size() - 2));
        groups.append(group);
    }
    return groups;
}

// The card and activity lists of the home, category, search and nearby screens.
Reply cardList(const StatePtr &state, const Request &r, bool nearby)
{
    // The nearby screen sends `city` twice, as the city and then the district. The other screens
    // send the city as `cityId` and the district as the first `city`.
    const QStringList cities = r.values("city");
    const QString cityValue = nearby ? cities.value(0) : r.value("cityId");
    const QString district = nearby ? cities.value(1) : cities.value(0);
    // An unserved or empty city gives an empty `city`, and the filter below then keeps nothing, so
    // such a request gets an empty list rather than every city.
    const QString city = state->servedCity(cityValue);
    // `state` "1" lists activities; any other value lists cards.
    const QJsonArray &source = r.value("state") == "1" ? state->activities : state->cards;
    QList<QJsonObject> items;
    for (const QJsonValue &v : source) {
        const QJsonObject o = v.toObject();
        // Both `id` and `category` act as class filters, and each one, when given, must match.
        if (!city.isEmpty() && o.value("city").toString() == city && matches(o, *state, "class", r.value("id"))
            && matches(o, *state, "class", r.value("category")) && matches(o, *state, "district", district)
            && matches(o, *state, "keyword", r.value("title")))
            items.append(o);
    }
    QJsonArray rows;
    for (const QJsonObject &o : items)
        rows.append(state->listRow(o, r));
    const QString sort = r.value("sort");
    QList<QJsonValue> sorted(rows.begin(), rows.end());
    // Sorts by distance, nearest first. Rows with no range go last, and a stable sort keeps the
    // source order among equal ones. For example, ranges "1.2", "", "0.5" come out as "0.5",
    // "1.2", "". The nearby screen uses this order when no sort is given.
    if (sort == "1" || (nearby && sort.isEmpty())) {
        std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonValue &a, const QJsonValue &b) {
            const QString ra = a.toObject().value("range").toString(), rb = b.toObject().value("range").toString();
            return !ra.isEmpty() && (rb.isEmpty() || ra.toDouble() < rb.toDouble());
        });
    } else if (sort == "2") {
        // Sort "2" orders by the `positive` count, highest first. A missing or non-numeric count
        // reads as 0.
        std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonValue &a, const QJsonValue &b) {
            return a.toObject().value("positive").toString().toInt() > b.toObject().value("positive").toString().toInt();
        });
    } else if (sort == "3") {
        // Sort "3" orders by numeric id, highest first. Any other sort value keeps the filtered
        // source order.
        std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonValue &a, const QJsonValue &b) {
            return a.toObject().value("id").toString().toInt() > b.toObject().value("id").toString().toInt();
        });
    }
    QJsonArray out;
    for (const QJsonValue &v : sorted)
        out.append(v);
    // On the nearby screen the grouping happens after sorting, so `page` is given merchant groups
    // and its size of 20 counts groups, not cards.
    if (nearby)
        return Reply::json(page(nearbyGroups(*state, out), r, 20));
    return Reply::json(page(out, r, 20));
}

// The user's order of that kind for that item (and, when given, of that content); none for any other.
std::optional<QVariantMap> orderFor(SqliteDb &db, const QString &ordernum, qint64 uid, const QString &kind,
                                    const QString &item, const QString &content)
{
    // Only the first row for that number, user and kind is checked. Another user's number or a
    // different kind gives no row, so the order is not found.
    const auto rows = db.query("SELECT * FROM orders WHERE ordernum = ? AND uid = ? AND kind = ?", {ordernum, uid, kind});
    // `content` is compared only when it is not null, and a defaulted QString() is null. Callers
    // that pass nothing skip the check, while a non-null empty string demands empty content.
    if (rows.isEmpty() || str(rows.first().value("item")) != item
        || (!content.isNull() && str(rows.first().value("content")) != content))
        return std::nullopt;
    return rows.first();
}

// Whether that order is paid already: its confirm is then answered as its first was, and nothing
// is credited again.
bool paidBefore(SqliteDb &db, const QString &ordernum, qint64 uid, const QString &kind, const QString &item,
                const QString &content = QString())
{
    // Returns false both for an unpaid order and for an order that does not match at all; the
    // caller tells these apart later through `confirmOrder`.
    const std::optional<QVariantMap> order = orderFor(db, ordernum, uid, kind, item, content);
    return order && orderIsPaid(*order);
}

// Marks an order paid once; false when it is not the user's open order of that kind for that
// item (and content, when given). Whatever goes with the payment is written in the same
// transaction (the action's).
bool confirmOrder(SqliteDb &db, const QString &ordernum, qint64 uid, const QString &kind, const QString &item,
                  QVariantMap *order, const QString &content = QString())
{
    // The same lookup as `paidBefore`, and then `markOrderPaid` must succeed. A failed mark, such
    // as an order already paid, reports false just like an unknown order.
    const std::optional<QVariantMap> open = orderFor(db, ordernum, uid, kind, item, content);
    if (!open || !markOrderPaid(db, *open))
        return false;
    // `order` is optional: `actOrder` passes nullptr because it needs nothing back from the row.
    if (order)
        *order = *open;
    return true;
}

// Builds a bag entry on the card's list row. It overwrites `id` with the bag row's id, so the
// card's own id moves to `cardId`, and it adds the owner's code, pin flag and stored balance.
QJsonObject bagRow(const StatePtr &state, const QVariantMap &b, const Request &r)
{
    const QJsonObject card = state->card(str(b.value("card")));
    QJsonObject row = state->listRow(card, r);
    row.insert("id", str(b.value("id")));
    row.insert("cardId", str(b.value("card")));
    row.insert("code", str(b.value("code")));
    // `top` is sent as the text "1" or "0", whatever integer the column holds.
    row.insert("top", b.value("top").toInt() ? "1" : "0");
    row.insert("balance", centsText(b.value("cents").toLongLong()));
    return row;
}

} // namespace

void installCardActions(SampleServer &server, const StatePtr &state)
{
    // The lambdas below that write capture this reference to the state's database instead of
    // reaching it through `state` each time.
    SqliteDb &db = state->db;

    // The home tab: banners, categories, hot merchants, "猜你喜欢" and the unread count.
    server.setAction("index", [state](const Request &r) {
        // An unserved city leaves `city` empty, and each city test below then fails, so the
        // carousel, merchants and "like" list come out empty while the categories are still sent.
        const QString city = state->servedCity(r.value("cityId"));
        QJsonArray carousel, types, ps, like;
        for (const QJsonValue &v : state->content.value("carousel").toArray())
            if (!city.isEmpty() && v.toObject().value("city").toString() == city)
                carousel.append(v);
        // Categories are not filtered by city: every category in the content is sent, trimmed to
        // id, name and image.
        for (const QJsonValue &v : state->content.value("categories").toArray()) {
            const QJsonObject c = v.toObject();
            types.append(QJsonObject{{"id", c.value("id")}, {"name", c.value("name")}, {"image", c.value("image")}});
        }
        for (const QJsonValue &v : state->merchants)
            if (!city.isEmpty() && v.toObject().value("city").toString() == city)
                ps.append(QJsonObject{{"id", v.toObject().value("id")},
                                      {"title", v.toObject().value("title")},
                                      {"image", v.toObject().value("image")}});
        // The city's activities (at most three) first, then its cards, twelve rows in all.
        for (const QJsonValue &v : state->activities)
            if (!city.isEmpty() && v.toObject().value("city").toString() == city && like.size() < 3)
                like.append(state->listRow(v.toObject(), r));
        for (const QJsonValue &v : state->cards)
            if (!city.isEmpty() && v.toObject().value("city").toString() == city && like.size() < 12)
                like.append(state->listRow(v.toObject(), r));
        // The unread count is sent only for a known user; an unknown or missing `id` gets 0.
        const qint64 uid = state->userId(r.value("id"));
        return ok({{"carousel", carousel},
                   {"types", types},
                   {"ps", ps},
                   {"like", like},
                   {"info", uid ? state->unreadCount(uid) : 0},
                   {"iOSUrl", "https://example.com/qorvane/download"}});
    });

    // Despite its name, `cardORActList` is the flat list, and `cardList` below is the nearby
    // screen's list grouped by merchant.
    server.setAction("cardORActList", [state](const Request &r) { return cardList(state, r, false); });
    server.setAction("cardList", [state](const Request &r) { return cardList(state, r, true); });

    server.setAction("cardORActDetail", [state](const Request &r) {
        const QString id = r.value("id");
        // `state` "1" asks for an activity; anything else asks for a card. Each gets a `detail`
        // page path built from the requested id.
        if (r.value("state") == "1") {
            QJsonObject a = state->activity(id);
            if (a.isEmpty())
                return fail("500", {{"msg", "活动不存在"}});
            a.insert("detail", "page/activity/" + id + ".html");
            return ok({{"activity", a}});
        }
        QJsonObject c = state->card(id);
        if (c.isEmpty())
            return fail("500", {{"msg", "会员卡不存在"}});
        c.insert("detail", "page/card/" + id + ".html");
        // The numeric kind is clamped before indexing `kKindNames`, so a state outside 0..3 still
        // names a kind.
        c.insert("kind", kKindNames[qBound(0, c.value("state").toString().toInt(), 3)]);
        return ok({{"card", c}});
    });

    // Collecting (free) or buying a card: state "0" makes the order, state "1" confirms it (a
    // confirm of an order confirmed before is answered as it was: paidBefore).
    setWritingAction(server, state, "receiveCard", fail("500", {{"msg", "领取失败"}}), [state, &db](const Request &r) {
        // The user comes from `id` and the card from `tid`. An unknown user or card fails before
        // any order lookup.
        const qint64 uid = state->userId(r.value("id"));
        const QString cardId = r.value("tid");
        const QJsonObject card = state->card(cardId);
        if (!uid || card.isEmpty())
            return fail("500", {{"msg", "领取失败"}});
        // A repeated confirm is answered before the bag check. The first confirm put the card in
        // the bag, so without this order a retried confirm would get "506" although it succeeded.
        if (r.value("state") != "0" && paidBefore(db, r.value("ordernum"), uid, "card", cardId))
            return ok({{"ordernum", r.value("ordernum")}});
        // A user holds each card at most once. Both making and confirming an order are refused
        // once the card is in the bag.
        if (db.scalar("SELECT 1 FROM bag WHERE uid = ? AND card = ?", {uid, cardId}).isValid())
            return fail("506", {{"msg", "此会员卡已经领取"}});
        if (r.value("state") == "0") {
            // The price comes from the seed's `price`. When it is missing or cannot be read, the
            // order is made for 0 cents, which is the free collect.
            const qint64 price = seedCents(card.value("price")).value_or(0);
            const QString ordernum = state->newOrderNumber();
            db.exec("INSERT INTO orders (ordernum, uid, kind, item, title, image, cents, created) VALUES (?,?,?,?,?,?,?,?)",
                    {ordernum, uid, "card", cardId, card.value("title").toString(), card.value("image").toString(), price,
                     nowText()});
            return ok({{"ordernum", ordernum}, {"money", centsText(price)}});
        }
        QVariantMap order;
        // The confirm must name the user's order of kind "card" for this very card; a number from
        // another card or user fails here.
        if (!confirmOrder(db, r.value("ordernum"), uid, "card", cardId, &order))
            return fail("500", {{"msg", "领取失败"}});
        // The bag code is "QV", then the uid, then the card id padded to six digits. For example,
        // uid 12 and card "345" give "QV12000345". A non-numeric card id counts as 0.
        db.exec("INSERT INTO bag (uid, card, code, cents, created) VALUES (?,?,?,0,?)",
                {uid, cardId, QStringLiteral("QV%1%2").arg(uid).arg(cardId.toInt(), 6, 10, QChar('0')), nowText()});
        return ok({{"ordernum", str(order.value("ordernum"))}});
    });

    // Topping up a stored-value card of the bag (`id`): without an order number it makes the
    // order for the amount given; with one it confirms the payment and credits the card with the
    // order's own amount (a confirmation stating another amount is refused).
    setWritingAction(server, state, "recharge", fail("500", {{"msg", "充值失败"}}), [state, &db](const Request &r) {
        // The user comes from `uid`, and `id` is the bag row, which must belong to that user. The
        // card must be of kind "3" (stored value), or the top-up fails.
        const qint64 uid = state->userId(r.value("uid"));
        const auto bags = db.query("SELECT * FROM bag WHERE id = ? AND uid = ?", {r.value("id").toLongLong(), uid});
        if (!uid || bags.isEmpty() || state->card(str(bags.first().value("card"))).value("state").toString() != "3")
            return fail("500", {{"msg", "充值失败"}});
        const QVariantMap bag = bags.first();
        const QJsonObject card = state->card(str(bag.value("card")));
        const QString ordernum = r.value("ordernum");
        // An amount is needed on both steps. A missing, unreadable or zero amount fails, even on a
        // confirm.
        const auto money = parseCents(r.value("money"));
        if (!money || *money == 0)
            return fail("500", {{"msg", "金额不正确"}});
        if (ordernum.isEmpty()) {
            const QString n = state->newOrderNumber();
            db.exec("INSERT INTO orders (ordernum, uid, kind, item, title, image, cents, created) VALUES (?,?,?,?,?,?,?,?)",
                    {n, uid, "recharge", str(bag.value("id")), card.value("title").toString() + " 充值",
                     card.value("image").toString(), *money, nowText()});
            return ok({{"ordernum", n}, {"money", centsText(*money)}});
        }
        // The confirm's stated amount must equal the order's own cents. For example, an order made
        // for 50.00 confirmed with "60" is refused.
        const auto orders = db.query("SELECT * FROM orders WHERE ordernum = ? AND uid = ? AND kind = 'recharge'",
                                     {ordernum, uid});
        if (orders.isEmpty() || orders.first().value("cents").toLongLong() != *money)
            return fail("500", {{"msg", "充值失败"}});
        // Reads the balance when called, so it is called only after any credit has been written.
        const auto balanceNow = [&] { return db.scalar("SELECT cents FROM bag WHERE id = ?", {bag.value("id")}).toLongLong(); };
        // A repeated confirm reports the current balance and credits nothing again.
        if (paidBefore(db, ordernum, uid, "recharge", str(bag.value("id"))))
            return ok({{"ordernum", ordernum}, {"balance", centsText(balanceNow())}});
        QVariantMap order;
        if (!confirmOrder(db, ordernum, uid, "recharge", str(bag.value("id")), &order))
            return fail("500", {{"msg", "充值失败"}});
        // The credit uses the order row's cents, which the check at the lookup above made equal to
        // the stated amount.
        db.exec("UPDATE bag SET cents = cents + ? WHERE id = ?", {order.value("cents"), bag.value("id")});
        return ok({{"ordernum", ordernum}, {"balance", centsText(balanceNow())}});
    });

    // Paying with a stored-value card's balance.
    setWritingAction(server, state, "useCard", fail("500", {{"msg", "支付失败"}}), [state, &db](const Request &r) {
        // The bag row is found by `id` alone, and a shortfall is answered with "502" before any
        // change is written.
        const auto bags = db.query("SELECT * FROM bag WHERE id = ?", {r.value("id").toLongLong()});
        const auto money = parseCents(r.value("money"));
        if (bags.isEmpty() || !money || *money == 0)
            return fail("500", {{"msg", "支付失败"}});
        const QVariantMap bag = bags.first();
        if (bag.value("cents").toLongLong() < *money)
            return fail("502", {{"msg", "余额不足"}});
        const QJsonObject card = state->card(str(bag.value("card")));
        // The balance and its record go together.
        db.exec("UPDATE bag SET cents = cents - ? WHERE id = ?", {*money, bag.value("id")});
        // The spend is written as an order that is already paid, with refund '0', so it shows
        // among the consumption records of `orderlist`. The owner is taken from the bag row.
        db.exec("INSERT INTO orders (ordernum, uid, kind, item, title, image, cents, paid, refund, created) "
                "VALUES (?,?,?,?,?,?,?,1,'0',?)",
                {state->newOrderNumber(), bag.value("uid"), "use", str(bag.value("id")),
                 card.value("title").toString() + " 消费", card.value("image").toString(), *money, nowText()});
        // The balance is read back after the update instead of being computed from the earlier
        // read.
        const qint64 balance = db.scalar("SELECT cents FROM bag WHERE id = ?", {bag.value("id")}).toLongLong();
        return ok({{"balance", centsText(balance)}});
    });

    // Activities: state "0" makes a deposit (status "0") or full-price (status "1") order,
    // state "1" confirms it.
    setWritingAction(server, state, "actOrder", fail("500", {{"msg", "订单生成失败"}}), [state, &db](const Request &r) {
        // Activity orders use `uid` for the user and `id` for the activity, unlike `receiveCard`,
        // which uses `id` and `tid`.
        const qint64 uid = state->userId(r.value("uid"));
        const QJsonObject act = state->activity(r.value("id"));
        if (!uid || act.isEmpty())
            return fail("500", {{"msg", "订单生成失败"}});
        if (r.value("state") == "0") {
            // No new order once the activity has ended (refused: the app says why); a paid one
            // is still confirmed below.
            if (ServerState::pastValidity(act))
                return Reply::json(envelope("409", {{"msg", QStringLiteral("活动已于 %1 结束，不能再下单")
                                                                .arg(act.value("expire").toString())}}),
                                   409);
            // On creation only "0" means a deposit; any other `status` makes a full-price order.
            // The confirm, however, accepts only "0" or "1".
            const bool deposit = r.value("status") == "0";
            const qint64 money = seedCents(act.value(deposit ? "deposit" : "price")).value_or(0);
            const QString n = state->newOrderNumber();
            // `content` records "deposit" or "full", so a confirm naming the other kind finds no
            // order and fails.
            db.exec("INSERT INTO orders (ordernum, uid, kind, item, title, image, cents, content, created) "
                    "VALUES (?,?,?,?,?,?,?,?,?)",
                    {n, uid, "activity", r.value("id"), kindFirstTitle(deposit ? "定金" : "全款", act.value("title").toString()),
                     act.value("image").toString(), money, deposit ? "deposit" : "full", nowText()});
            return ok({{"ordernum", n}, {"money", centsText(money)}});
        }
        // The confirmation names the activity and the kind (deposit or full price) it paid.
        const QString status = r.value("status");
        // The kind is derived from `status` the same way as on creation, so the confirm checks the
        // very payment kind that was ordered.
        const QString kind = status == "0" ? QStringLiteral("deposit") : QStringLiteral("full");
        if ((status == "0" || status == "1") && paidBefore(db, r.value("ordernum"), uid, "activity", r.value("id"), kind))
            return ok({{"ordernum", r.value("ordernum")}});
        // A status other than "0" or "1" fails outright. So does a number that is not this user's
        // unpaid order for that activity and kind.
        if ((status != "0" && status != "1")
            || !confirmOrder(db, r.value("ordernum"), uid, "activity", r.value("id"), nullptr, kind))
            return fail("500", {{"msg", "支付确认失败"}});
        return ok({{"ordernum", r.value("ordernum")}});
    });

    // Orders: state "0" a page of the list (status "0" orders, "1" consumption records, "2"
    // refund records); state "1" one order by its id.
    server.setAction("orderlist", [state, &db](const Request &r) {
        // State "1" returns one order by its row id, and `status` carries the order's refund
        // state.
        if (r.value("state") == "1") {
            const auto rows = db.query("SELECT * FROM orders WHERE id = ?", {r.value("id").toLongLong()});
            if (rows.isEmpty())
                return fail("500");
            const QVariantMap o = rows.first();
            return ok({{"orderlist", QJsonObject{{"id", str(o.value("id"))},
                                                 {"title", str(o.value("title"))},
                                                 {"image", str(o.value("image"))},
                                                 {"ordernum", str(o.value("ordernum"))},
                                                 {"price", centsText(o.value("cents").toLongLong())},
                                                 {"iosContent", "page/order/" + str(o.value("id")) + ".html"},
                                                 {"status", str(o.value("refund"))}}}});
        }
        const qint64 uid = state->userId(r.value("id"));
        const QString kind = r.value("status");
        // The default list (status "0" or anything else) holds paid purchases whose refund state
        // is '1'. `where` is always one of three fixed texts, and only `uid` is bound.
        QString where = "paid = 1 AND kind IN ('card','activity','meal','table') AND refund = '1'";
        if (kind == "1")
            where = "paid = 1 AND kind IN ('use','recharge')";
        else if (kind == "2")
            where = "paid = 1 AND refund IN ('2','3','4')";
        QJsonArray rows;
        for (const QVariantMap &o : db.query("SELECT * FROM orders WHERE uid = ? AND " + where + " ORDER BY id DESC", {uid}))
            rows.append(QJsonObject{{"id", str(o.value("id"))},
                                    {"title", str(o.value("title"))},
                                    {"image", str(o.value("image"))},
                                    {"num", str(o.value("num"))},
                                    {"price", centsText(o.value("cents").toLongLong())},
                                    {"ordernum", str(o.value("ordernum"))},
                                    {"createtime", str(o.value("created"))},
                                    {"status", str(o.value("refund"))}});
        // Orders are newest first, 15 to a page.
        return Reply::json(page(rows, r, 15));
    });

    // The cloud cards of the bag (collected and bought).
    server.setAction("userCards", [state, &db](const Request &r) {
        const qint64 uid = state->userId(r.value("id"));
        const QString title = r.value("title"), cls = r.value("classId");
        // The bag's category rows: "0" (or none) every kind, "1" 储值卡, "4" 优惠券, "3" 会员卡
        // (discount and count cards); the row names are taken too.
        QStringList kinds;
        // A category can be sent by number or by its row name. An unknown value gives kinds
        // {"none"}, which no card state equals, so the list is empty instead of unfiltered.
        if (cls == "1" || cls == "储值卡")
            kinds = {"3"};
        else if (cls == "4" || cls == "优惠券" || cls == "优惠卡")
            kinds = {"0"};
        else if (cls == "3" || cls == "会员卡")
            kinds = {"1", "2"};
        else if (!cls.isEmpty() && cls != "0" && cls != "全部类型")
            kinds = {"none"};
        QJsonArray rows;
        // Bag rows come in pin order: pinned first, latest pin first, then by id.
        for (const QVariantMap &b : db.query(QStringLiteral("SELECT * FROM bag WHERE uid = ? ORDER BY %1").arg(kPinnedFirst), {uid})) {
            const QJsonObject card = state->card(str(b.value("card")));
            // Rows whose card is gone are skipped. The kind and title filters apply to the card,
            // and the title is compared ignoring case.
            if (card.isEmpty() || (!kinds.isEmpty() && !kinds.contains(card.value("state").toString()))
                || (!title.isEmpty() && !card.value("title").toString().contains(title, Qt::CaseInsensitive)))
                continue;
            rows.append(bagRow(state, b, r));
        }
        // An empty result is answered with status "202" and still carries an empty `dataList`.
        return rows.isEmpty() ? fail("202", {{"dataList", rows}}) : ok({{"dataList", rows}});
    });

    server.setAction("pCardDetail", [state, &db](const Request &r) {
        // The card is found by its bag code, the same code that the QR and bar code image paths
        // are named after.
        const auto bags = db.query("SELECT * FROM bag WHERE code = ?", {r.value("code")});
        if (bags.isEmpty())
            return fail("500");
        const QVariantMap b = bags.first();
        const QJsonObject card = state->card(str(b.value("card")));
        const QString code = str(b.value("code"));
        const int kind = qBound(0, card.value("state").toString().toInt(), 3);
        const QString balance = centsText(b.value("cents").toLongLong());
        return ok({{"card", QJsonObject{{"id", str(b.value("id"))},
                                        {"cardId", card.value("id")},
                                        {"title", card.value("title")},
                                        {"image", card.value("image")},
                                        {"expire", card.value("expire")},
                                        {"member", code},
                                        {"type", kind == 3 ? "CHUZHIKA" : kKindNames[kind]},
                                        {"state", card.value("state")},
                                        {"balance", balance},
                                        {"iosContent", "page/card/" + card.value("id").toString() + ".html"},
                                        {"pid", card.value("pid")},
                                        {"ercode", "upload/code/qr-" + code + ".png"},
                                        {"barcode", "upload/code/bar-" + code + ".png"},
                                        {"dialog", kind == 3 ? "<p>余额：￥" + balance + "</p>"
                                                             : "<p>出示会员卡号 " + code + " 即可使用</p>"}}}});
    });

    // Local cards (photographed physical cards).
    server.setAction("myCards", [state, &db](const Request &r) {
        const qint64 uid = state->userId(r.value("id"));
        QJsonArray rows;
        // An empty `title` matches every card, because the same value is bound twice. A title is
        // matched with LIKE, so a `%` or `_` in it also acts as a wildcard.
        for (const QVariantMap &c :
             db.query(QStringLiteral("SELECT * FROM local_cards WHERE uid = ? AND (? = '' OR title LIKE '%' || ? || '%') "
                                     "ORDER BY %1")
                          .arg(kPinnedFirst),
                      {uid, r.value("title"), r.value("title")}))
            rows.append(QJsonObject{{"id", str(c.value("id"))},
                                    {"title", str(c.value("title"))},
                                    {"code", str(c.value("code"))},
                                    {"image", str(c.value("front"))},
                                    {"state", "0"},
                                    {"top", c.value("top").toInt() ? "1" : "0"}});
        // No cards, whether from a filter or an empty list, is answered as failure "501".
        return rows.isEmpty() ? fail("501", {{"msg", "暂无卡片"}}) : ok({{"dataList", rows}});
    });

    server.setAction("myCardDetail", [&db](const Request &r) {
        const auto rows = db.query("SELECT * FROM local_cards WHERE id = ?", {r.value("id").toLongLong()});
        if (rows.isEmpty())
            return fail("500");
        const QVariantMap c = rows.first();
        QJsonObject card;
        // Every column is sent as text, and a missing one is sent as an empty string.
        for (const char *key : {"id", "title", "code", "remark", "front", "side"})
            card.insert(key, str(c.value(key)));
        return ok({{"card", card}});
    });

    // Pin (state "0"; it becomes the latest pin) or delete (state "1") a card of the local list
    // (type "0") or the bag (type "1").
    setWritingAction(server, state, "myCardTopOrDel", fail("500"), [state, &db](const Request &r) {
        // `type` "1" means the bag; any other value means the local cards. `id` is the row id in
        // that table.
        const QString table = r.value("type") == "1" ? "bag" : "local_cards";
        const qint64 id = r.value("id").toLongLong();
        if (r.value("state") == "0") {
            // The turn is one more than the highest turn in the whole table. For example, with a
            // highest turn of 7 the card gets 8 and sorts first under `kPinnedFirst`.
            db.exec(QStringLiteral("UPDATE %1 SET top = 1, pin_turn = (SELECT COALESCE(MAX(pin_turn), 0) + 1 FROM %1) "
                                   "WHERE id = ?")
                        .arg(table),
                    {id});
        } else if (r.value("state") == "1") {
            // A local card's photos go with it.
            if (table == QLatin1String("local_cards"))
                for (const QVariantMap &card : db.query("SELECT front, side FROM local_cards WHERE id = ?", {id}))
                    for (const char *photo : {"front", "side"})
                        state->releaseUpload(str(card.value(photo)));
            db.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table), {id});
        } else
            return fail("500");
        // An id that matches no row changes nothing and fails. Re-pinning a pinned card still
        // writes, so it succeeds.
        return db.changes() > 0 ? ok() : fail("500");
    });

    // Binding a physical card (state "1") or recommending one (state "0").
    setWritingAction(server, state, "recommend", fail("500", {{"msg", "操作失败"}}), [&db](const Request &r) {
        // Mobile, card number and remark are all required, and `state` must be "0" or "1".
        if (r.value("mobile").isEmpty() || r.value("card").isEmpty() || r.value("remark").isEmpty()
            || (r.value("state") != "0" && r.value("state") != "1"))
            return fail("500", {{"msg", "操作失败"}});
        // `uid` and `id` are stored as sent, without being resolved through `userId`.
        db.exec("INSERT INTO bindings (uid, card, mobile, number, remark, state, created) VALUES (?,?,?,?,?,?,?)",
                {r.value("uid"), r.value("id"), r.value("mobile"), r.value("card"), r.value("remark"), r.value("state"),
                 nowText()});
        return ok();
    });

    // Multipart: code, id, remark, title and the photos "front" and "side".
    setWritingAction(server, state, "uploadCard", fail("500", {{"msg", "上传失败"}}), [state, &db](const Request &r) {
        const QList<FormPart> &parts = r.form;
        // Every field of this action comes from the form parts, not from the query.
        const auto text = [&](const char *name) { return partText(parts, name); };
        // The user comes from the form's `id`; an unknown user fails before anything is stored.
        const qint64 uid = state->userId(text("id"));
        const FormPart *front = findPart(parts, "front");
        const FormPart *side = findPart(parts, "side");
        if (!uid || text("title").isEmpty() || text("code").isEmpty() || !front || !side || front->data.isEmpty()
            || side->data.isEmpty())
            return fail("500", {{"msg", "上传失败"}});
        // Both photos are checked before any row or file is written, so a bad picture leaves
        // nothing behind.
        for (const FormPart *photo : {front, side})
            if (const QString problem = ServerState::pictureProblem(photo->data); !problem.isEmpty())
                return fail("500", {{"msg", problem}});
        // The row is inserted first so that its id can name the photo files.
        db.exec("INSERT INTO local_cards (uid, title, code, remark, created) VALUES (?,?,?,?,?)",
                {uid, text("title"), text("code"), text("remark"), nowText()});
        const qint64 id = db.lastInsertId();
        const QString f = state->saveUpload("local", QStringLiteral("%1-front").arg(id), front->data);
        const QString s = state->saveUpload("local", QStringLiteral("%1-side").arg(id), side->data);
        // Throwing fails the action rather than returning a reply, so the card row inserted above
        // is not kept without its photos.
        if (f.isEmpty() || s.isEmpty())
            throw SqliteDb::Failure("the photos could not be stored"); // the card goes with them
        db.exec("UPDATE local_cards SET front = ?, side = ? WHERE id = ?", {f, s, id});
        return ok({{"id", QString::number(id)}});
    });

    // Points: state "1" the user's history, state "0" the shop.
    server.setAction("integral", [state, &db](const Request &r) {
        QJsonArray rows;
        // State "1" is the user's own history, newest first. Any other state lists the shop's
        // products from the content.
        if (r.value("state") == "1") {
            const qint64 uid = state->userId(r.value("id"));
            for (const QVariantMap &p : db.query("SELECT * FROM points WHERE uid = ? ORDER BY id DESC", {uid}))
                rows.append(QJsonObject{{"title", str(p.value("title"))},
                                        {"credit", str(p.value("credit"))},
                                        {"createtime", str(p.value("createtime"))},
                                        {"state", str(p.value("state"))}});
        } else {
            for (const QJsonValue &v : state->content.value("points").toArray()) {
                const QJsonObject p = v.toObject();
                rows.append(QJsonObject{{"id", p.value("id")}, {"title", p.value("title")},
                                        {"image", p.value("image")}, {"credit", p.value("credit")}});
            }
        }
        return Reply::json(page(rows, r, 15));
    });

    // Redeeming: state "1" the product with the user's points, state "0" redeems it.
    setWritingAction(server, state, "integralOrder", fail("500", {{"msg", "兑换失败"}}), [state, &db](const Request &r) {
        QJsonObject product;
        // The product is looked up by `id`, and the last match wins.
        for (const QJsonValue &v : state->content.value("points").toArray())
            if (v.toObject().value("id").toString() == r.value("id"))
                product = v.toObject();
        const qint64 uid = state->userId(r.value("uid"));
        if (product.isEmpty())
            return fail("500", {{"msg", "兑换失败"}});
        // Without a user the score reads as 0. That is enough for the preview of state "1", which
        // works for anyone.
        const int score = uid ? db.scalar("SELECT score FROM users WHERE id = ?", {uid}).toInt() : 0;
        if (r.value("state") == "1") {
            product.insert("score", QString::number(score));
            return ok({{"integral", product}});
        }
        if (!uid)
            return fail("500", {{"msg", "兑换失败"}});
        const int credit = product.value("credit").toString().toInt();
        // A user short of points is answered with "503" before anything is written.
        if (score < credit)
            return fail("503", {{"msg", "兑换积分不足"}});
        // The stored score and a negative points record change together. The reply's score is
        // computed from the score read before: 500 points for a 120-credit product report 380.
        db.exec("UPDATE users SET score = score - ? WHERE id = ?", {credit, uid});
        state->addPoints(uid, -credit, "兑换 " + product.value("title").toString());
        return ok({{"score", QString::number(score - credit)}});
    });
}

} // namespace sample
