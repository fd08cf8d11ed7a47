// The older portal actions, which answer `succeed` "000".
#include "tools/sample-server/ServerState.h"

namespace sample {

namespace {

Reply portal(QJsonObject fields)
{
    fields.insert("succeed", "000");
    return Reply::json(fields);
}

QJsonObject portalPage(const QJsonArray &rows, const Request &r, int perPage)
{
    QJsonObject p = page(rows, r, perPage);
    p.remove("status");
    return p;
}

} // namespace

void installPortalActions(SampleServer &server, const StatePtr &state)
{
    const QJsonObject portalSeed = state->content.value("portal").toObject();

    server.setAction("initProgram", [portalSeed](const Request &) {
        return portal({{"dataList", portalSeed.value("initProgram")}});
    });
    server.setAction("preTeam", [portalSeed, state](const Request &) {
        return portal({{"maxList", portalSeed.value("teamClasses")}, {"sort", state->content.value("sorts")}});
    });
    server.setAction("mobile_prePreferential", [portalSeed](const Request &) {
        return portal({{"type", portalSeed.value("preferentialTypes")}});
    });
    // Merchants of a category, a page at a time.
    server.setAction("partner", [state](const Request &r) {
        QJsonArray rows;
        for (const QJsonValue &v : state->merchants) {
            const QJsonObject m = v.toObject();
            if (!r.value("id").isEmpty() && m.value("category").toString() != r.value("id"))
                continue;
            rows.append(QJsonObject{{"id", m.value("id")}, {"title", m.value("title")}, {"image", m.value("image")},
                                    {"summary", m.value("summary")}, {"address", m.value("address")},
                                    {"tel", m.value("tel")}, {"positive", m.value("positive")}});
        }
        return portal({{"partnerList", portalPage(rows, r, 15)}});
    });
    server.setAction("partnerDetails", [state](const Request &r) {
        const QJsonObject m = state->merchant(r.value("id"));
        if (m.isEmpty())
            return Reply::json({{"succeed", "001"}});
        QJsonObject p = m;
        p.remove("products");
        p.remove("dishes");
        p.insert("shopUrl", "page/partner/" + m.value("id").toString() + ".html");
        return portal({{"partner", p}});
    });
    server.setAction("news", [state](const Request &r) {
        QJsonArray rows;
        for (const QJsonValue &v : state->content.value("news").toArray()) {
            QJsonObject n = v.toObject();
            n.remove("content");
            rows.append(n);
        }
        return portal({{"news", portalPage(rows, r, 20)}});
    });
    server.setAction("newsDetails", [state](const Request &r) {
        for (const QJsonValue &v : state->content.value("news").toArray())
            if (v.toObject().value("id").toString() == r.value("id"))
                return portal({{"news", v.toObject()}});
        return Reply::json({{"succeed", "001"}});
    });
    for (const char *act : {"preNews", "preBeauty"})
        server.setAction(act, [portalSeed](const Request &r) {
            return portal({{"type", portalSeed.value("newsTypes")}, {"id", r.value("id")},
                           {"dataList", portalSeed.value("newsTypes")}});
        });
}

} // namespace sample
