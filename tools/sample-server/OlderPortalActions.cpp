// The older merchant list and detail (`succeed` "000") over the seeded merchants and the local
// merchants of content-older-portal.json, and the seeded account's points history.
#include "tools/sample-server/ServerState.h"

namespace sample {

namespace {

Reply olderPortal(QJsonObject fields)
{
    fields.insert("succeed", "000");
    return Reply::json(fields);
}

// The merchant's mobile when the seed has none.
QString olderMobile(const QJsonObject &m)
{
    return m.contains("mobile") ? m.value("mobile").toString()
                                : QStringLiteral("1385310%1").arg(m.value("id").toString().toInt(), 4, 10, QChar('0'));
}

} // namespace

void installOlderPortalActions(SampleServer &server, const StatePtr &state)
{
    QJsonArray all = state->merchants;
    for (const QJsonValue &v : state->content.value("localMerchants").toArray())
        all.append(v);

    // Merchants of a category or sub-category (every one without an id), 15 a page counted
    // from 0; the banner comes with page 0.
    server.setAction("partner", [state, all](const Request &r) {
        const QString id = r.value("id");
        QJsonArray rows;
        for (const QJsonValue &v : all) {
            const QJsonObject m = v.toObject();
            if (!id.isEmpty() && m.value("category").toString() != id && m.value("minClass").toString() != id)
                continue;
            const QString image = m.value("img").toString(m.value("image").toString());
            rows.append(QJsonObject{{"id", m.value("id")}, {"title", m.value("title")}, {"image", image},
                                    {"img", image}, {"summary", m.value("summary")},
                                    {"address", m.value("address")}, {"tel", m.value("tel")},
                                    {"mobile", olderMobile(m)}, {"positive", m.value("positive")}});
        }
        bool okRows = false;
        int perPage = r.value("rowCountPerPage").toInt(&okRows);
        if (!okRows || perPage <= 0)
            perPage = 15;
        perPage = qMin(perPage, 1000);
        bool okPage = false;
        int current = r.value("currentPage").toInt(&okPage);
        if (!okPage || current < 0)
            current = 0;
        QJsonArray list;
        for (qsizetype i = qsizetype(current) * perPage; i < rows.size() && i < qsizetype(current + 1) * perPage; ++i)
            list.append(rows.at(i));
        QJsonArray banner;
        if (current == 0)
            for (const QJsonValue &v : state->content.value("carousel").toArray())
                banner.append(QJsonObject{{"image", v.toObject().value("image")}});
        return olderPortal({{"partnerList", list}, {"dataList", banner},
                            {"totalPage", QString::number((rows.size() + perPage - 1) / perPage)}});
    });

    server.setAction("partnerDetails", [all](const Request &r) {
        QJsonObject m;
        for (const QJsonValue &v : all)
            if (v.toObject().value("id").toString() == r.value("id"))
                m = v.toObject();
        if (m.isEmpty())
            return Reply::json({{"succeed", "001"}});
        QJsonObject p = m;
        p.remove("products");
        p.remove("dishes");
        p.insert("mobile", olderMobile(m));
        if (!p.contains("createtime"))
            p.insert("createtime", "2014-05-18 10:30");
        if (!p.contains("contacts"))
            p.insert("contacts", QStringLiteral("王经理"));
        if (!p.contains("identity"))
            p.insert("identity", QStringLiteral("店长"));
        p.insert("shopUrl", "page/partner/" + m.value("id").toString() + ".html");
        return olderPortal({{"partner", p}});
    });

    // The seeded account's history of points won and spent, once, when the state is new.
    if (state->created && state->user("1")) {
        // Newest first in the seed; the history lists the latest row first.
        const QJsonArray history = state->content.value("pointsHistory").toArray();
        for (qsizetype i = history.size() - 1; i >= 0; --i) {
            const QJsonObject e = history.at(i).toObject();
            state->db.exec("INSERT INTO points (uid, title, credit, state, createtime) VALUES (?,?,?,?,?)",
                           {1, e.value("title").toString(), e.value("credit").toString().toInt(),
                            e.value("state").toString(), e.value("createtime").toString()});
        }
    }
}

} // namespace sample
