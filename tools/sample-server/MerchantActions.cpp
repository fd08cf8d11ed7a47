// Merchants, products, reviews, reservations, categories and the discover lists.
#include "tools/sample-server/Multipart.h"
#include "tools/sample-server/ServerState.h"

#include <QJsonDocument>
#include <algorithm>

namespace sample {

namespace {

// The images column holds a JSON array of paths. Text that is not an array gives an empty
// imageList. clientname is the title of the reviewed merchant, or empty when pid names no
// merchant.
QJsonObject review(const QVariantMap &row, const StatePtr &state)
{
    QJsonArray images;
    for (const QJsonValue &v : QJsonDocument::fromJson(str(row.value("images")).toUtf8()).array())
        images.append(QJsonObject{{"image", v.toString()}});
    return {{"id", str(row.value("id"))},
            {"username", str(row.value("username"))},
            {"content", str(row.value("content"))},
            {"star", str(row.value("star"))},
            {"time", str(row.value("time"))},
            {"imageList", images},
            {"clientname", state->merchant(str(row.value("pid"))).value("title").toString()}};
}

// The listed fields are copied from the merchant. Fields the merchant lacks come back undefined,
// and QJsonObject drops a key when it is inserted with an undefined value, so they are left out.
QJsonObject partnerRecord(const StatePtr &state, const QJsonObject &m)
{
    QJsonObject p;
    for (const char *key : {"id", "title", "image", "summary", "star", "tel", "address", "mapx", "mapy", "positive"})
        p.insert(key, m.value(key));
    // comments is the merchant's review count, sent as a string.
    p.insert("comments", str(state->db.scalar("SELECT COUNT(*) FROM reviews WHERE pid = ?", {m.value("id").toString()})));
    p.insert("shopUrl", "page/partner/" + m.value("id").toString() + ".html");
    return p;
}

// A negative most (the default) takes every product. Otherwise at most most rows are returned;
// with 4, a merchant with ten products gives its first four.
QJsonArray productRows(const QJsonObject &m, qsizetype most = -1)
{
    QJsonArray rows;
    for (const QJsonValue &v : m.value("products").toArray()) {
        // The size is checked before each append, so the list never goes past most.
        if (most >= 0 && rows.size() >= most)
            break;
        const QJsonObject p = v.toObject();
        rows.append(QJsonObject{{"id", p.value("id")}, {"title", p.value("title")},
                                {"image", p.value("image")}, {"price", p.value("price")}});
    }
    return rows;
}

} // namespace

void installMerchantActions(SampleServer &server, const StatePtr &state)
{
    SqliteDb &db = state->db;

    server.setAction("partnerDetail", [state, &db](const Request &r) {
        // An unknown id fails before any reviews are read. Otherwise the three newest reviews are
        // sent.
        const QJsonObject m = state->merchant(r.value("id"));
        if (m.isEmpty())
            return fail("500", {{"msg", "商户不存在"}});
        QJsonArray comments;
        for (const QVariantMap &row : db.query("SELECT * FROM reviews WHERE pid = ? ORDER BY id DESC LIMIT 3", {r.value("id")}))
            comments.append(review(row, state));
        return ok({{"partner", partnerRecord(state, m)},
                   {"imgList", QJsonArray{QJsonObject{{"image", m.value("image")}}}},
                   {"imageList", m.value("imgList")},
                   {"productList", productRows(m, 4)},  // the page shows the first few
                   {"commentList", comments}});
    });

    // Reviews of a merchant (state "0") or written by a user (state "1").
    server.setAction("commentList", [state, &db](const Request &r) {
        // With state "1", id is read as a user id (an integer) and matched against uid. Any other
        // state matches id as text against the merchant's pid.
        const bool mine = r.value("state") == "1";
        QJsonArray rows;
        for (const QVariantMap &row : db.query(mine ? "SELECT * FROM reviews WHERE uid = ? ORDER BY id DESC"
                                                    : "SELECT * FROM reviews WHERE pid = ? ORDER BY id DESC",
                                               {mine ? QVariant(r.value("id").toLongLong()) : QVariant(r.value("id"))}))
            rows.append(review(row, state));
        return Reply::json(page(rows, r, 15));
    });

    // Multipart: content, id (merchant), star, uid and up to two pictures image1, image2.
    setWritingAction(server, state, "addComment", fail("500", {{"msg", "评论失败"}}), [state, &db](const Request &r) {
        // addComment reads multipart form parts, not the query.
        const QList<FormPart> &parts = r.form;
        const auto text = [&](const char *name) { return partText(parts, name); };
        const auto user = state->user(text("uid"));
        const QString pid = text("id");
        // An unknown user or merchant fails before anything is written.
        if (!user || state->merchant(pid).isEmpty())
            return fail("500", {{"msg", "评论失败"}});
        // Both pictures are checked before the insert, so a bad second picture leaves no review
        // row behind.
        for (const char *name : {"image1", "image2"})
            if (const FormPart *p = findPart(parts, name); p && !p->data.isEmpty())
                if (const QString problem = ServerState::pictureProblem(p->data); !problem.isEmpty())
                    return fail("500", {{"msg", problem}});
        // images starts as "[]" because the saved file names need the new row's id. star is
        // clamped to 0–5: "9" becomes 5, and non-numeric text becomes 0.
        db.exec("INSERT INTO reviews (pid, uid, username, content, star, time, images) VALUES (?,?,?,?,?,?,?)",
                {pid, user->value("id"), str(user->value("realname")), text("content"),
                 qBound(0, text("star").toInt(), 5), today(), "[]"});
        const qint64 id = db.lastInsertId();
        QJsonArray images;
        // Each non-empty picture is saved under the review id and its part name, for example
        // "12-image2" for review 12. Empty parts are skipped.
        for (const char *name : {"image1", "image2"})
            if (const FormPart *p = findPart(parts, name); p && !p->data.isEmpty())
                images.append(state->saveUpload("comment", QStringLiteral("%1-%2").arg(id).arg(name), p->data));
        // The saved paths then replace the placeholder list.
        db.exec("UPDATE reviews SET images = ? WHERE id = ?",
                {QString::fromUtf8(QJsonDocument(images).toJson(QJsonDocument::Compact)), id});
        // Each review adds one to the author's growing count.
        db.exec("UPDATE users SET growing = growing + 1 WHERE id = ?", {user->value("id")});
        return ok({{"id", QString::number(id)}});
    });

    server.setAction("productList", [state](const Request &r) {
        // An unknown merchant gives an empty product list.
        return Reply::json(page(productRows(state->merchant(r.value("id"))), r, 10));
    });

    server.setAction("productDetail", [state](const Request &r) {
        // Every merchant's products are scanned in order, and the first product whose id matches
        // is answered.
        for (const QJsonValue &mv : state->merchants)
            for (const QJsonValue &v : mv.toObject().value("products").toArray()) {
                const QJsonObject p = v.toObject();
                if (p.value("id").toString() != r.value("id"))
                    continue;
                return ok({{"id", p.value("id")},
                           {"title", p.value("title")},
                           {"star", p.value("star")},
                           {"price", p.value("price")},
                           {"comments", str(state->db.scalar("SELECT COUNT(*) FROM reviews WHERE pid = ?",
                                                             {mv.toObject().value("id").toString()}))},
                           {"iosDetail", "page/product/" + p.value("id").toString() + ".html"},
                           {"imgList", p.value("image").toString().isEmpty()
                                           ? QJsonArray{}
                                           : QJsonArray{QJsonObject{{"image", p.value("image")}}}},
                           {"imageList", QJsonArray{}}});
            }
        return fail("500", {{"msg", "产品不存在"}});
    });

    // Legal advice (state "1") and designated drivers (state "0"), nearest first when the request
    // has a position (the seed order otherwise).
    server.setAction("moreList", [state](const Request &r) {
        const QString state_ = r.value("state");
        // Any state other than "0" or "1" fails.
        if (state_ != "0" && state_ != "1")
            return fail("500");
        const QJsonArray seed = state->content.value(state_ == "1" ? "legal" : "driving").toArray();
        double lat = 0, lng = 0;
        // A request without a position gets the seed order, with no range field.
        if (!requestPosition(r, &lat, &lng))
            return Reply::json(page(seed, r, 15));
        QList<QPair<double, QJsonObject>> near;
        for (const QJsonValue &v : seed) {
            const QJsonObject o = v.toObject();
            // Each entry's distance is worked out from its mapx and mapy text; text that is not a
            // number reads as 0.
            near.append({distanceKm(lat, lng, o.value("mapx").toString().toDouble(), o.value("mapy").toString().toDouble()), o});
        }
        // stable_sort keeps the seed order among entries at the same distance.
        std::stable_sort(near.begin(), near.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QJsonArray rows;
        for (const auto &[km, o] : near) {
            QJsonObject row = o;
            // range is in kilometres with one decimal, so 2.345 becomes "2.3".
            row.insert("range", QString::number(km, 'f', 1));
            rows.append(row);
        }
        return Reply::json(page(rows, r, 15));
    });

    server.setAction("applist", [state](const Request &r) {
        return Reply::json(page(state->content.value("apps").toArray(), r, 15));
    });

    // The nearby tab's three filters: categories, districts of the city, sorts.
    server.setAction("categorys", [state](const Request &r) {
        const QString city = state->servedCity(r.value("city"));
        QJsonArray categorys;
        for (const QJsonValue &v : state->content.value("categories").toArray()) {
            const QJsonObject c = v.toObject();
            categorys.append(QJsonObject{{"id", c.value("id")}, {"name", c.value("name")}, {"minClass", c.value("minClass")}});
        }
        // dataList always holds three one-key objects in a fixed order: categorys, citys, sorts.
        return ok({{"dataList", QJsonArray{QJsonObject{{"categorys", categorys}},
                                           QJsonObject{{"citys", state->city(city).value("districts")}},
                                           QJsonObject{{"sorts", state->content.value("sorts")}}}}});
    });

    server.setAction("searchClass", [state](const Request &) {
        return ok({{"dataList", state->content.value("searchClass")}});
    });

    server.setAction("cates", [state](const Request &) { return ok({{"dataList", state->content.value("cates")}}); });

    server.setAction("citysList", [state](const Request &r) {
        const QString city = state->cityCode(r.value("city"));
        const QJsonArray districts = state->city(city).value("districts").toArray();
        // A city with no districts answers "202" with an empty dataList.
        return districts.isEmpty() ? fail("202", {{"dataList", districts}}) : ok({{"dataList", districts}});
    });

    // The older category list; also the local merchants' portal action (with `succeed`).
    server.setAction("category", [state](const Request &) {
        QJsonArray rows, maxList;
        for (const QJsonValue &v : state->content.value("categories").toArray()) {
            const QJsonObject c = v.toObject();
            // Each category appears twice: as a row with a fixed state "0", and in maxList, where
            // minList repeats minClass.
            rows.append(QJsonObject{{"id", c.value("id")}, {"title", c.value("name")}, {"name", c.value("name")},
                                    {"image", c.value("image")}, {"state", "0"}});
            maxList.append(QJsonObject{{"id", c.value("id")}, {"name", c.value("name")}, {"image", c.value("image")},
                                       {"minClass", c.value("minClass")}, {"minList", c.value("minClass")}});
        }
        // succeed is always "000".
        return ok({{"dataList", rows}, {"maxList", maxList}, {"succeed", "000"}});
    });
}

} // namespace sample
