// The older portal actions, which answer `succeed` "000".
#include "tools/sample-server/ServerState.h"

namespace sample {

namespace {

// Wraps the given fields in the older envelope by setting `succeed` to "000", replacing any
// `succeed` already among them.
Reply portal(QJsonObject fields)
{
    fields.insert("succeed", "000");
    return Reply::json(fields);
}

} // namespace

void installPortalActions(SampleServer &server, const StatePtr &state)
{
    // The portal seed is read once, when the actions are installed, and each lambda holds its own
    // copy; "preTeam" still reads `sorts` from the state on every call.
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
    // Merchants of a category (of every category without one), 15 a page counted from 0, as the
    // merchant list reads them; the banner comes with page 0.
    server.setAction("partner", [state](const Request &r) {
        QJsonArray rows;
        for (const QJsonValue &v : state->merchants) {
            const QJsonObject m = v.toObject();
            // An empty "id" matches every merchant; any other value must equal the merchant's
            // category exactly.
            if (!r.value("id").isEmpty() && m.value("category").toString() != r.value("id"))
                continue;
            const QString id = m.value("id").toString();
            // The mobile number appends the id, zero-padded to four digits, to a fixed prefix: id
            // "7" gives "13853100007", and a non-numeric id counts as 0.
            rows.append(QJsonObject{{"id", id}, {"title", m.value("title")}, {"image", m.value("image")},
                                    {"img", m.value("image")}, {"summary", m.value("summary")},
                                    {"address", m.value("address")}, {"tel", m.value("tel")},
                                    {"mobile", QStringLiteral("1385310%1").arg(id.toInt(), 4, 10, QChar('0'))},
                                    {"positive", m.value("positive")}});
        }
        bool okRows = false;
        int perPage = r.value("rowCountPerPage").toInt(&okRows);
        // A missing, non-numeric or non-positive page size falls back to 15, and any size is then
        // capped at 1000.
        if (!okRows || perPage <= 0)
            perPage = 15;
        perPage = qMin(perPage, 1000);
        bool okPage = false;
        int current = r.value("currentPage").toInt(&okPage);
        if (!okPage || current < 0)
            current = 0;
        QJsonArray list;
        // Page `current` holds rows current*perPage up to (current+1)*perPage: page 2 at 15 a page
        // gives rows 30 to 44, and a page past the end gives an empty list.
        for (qsizetype i = qsizetype(current) * perPage; i < rows.size() && i < qsizetype(current + 1) * perPage; ++i)
            list.append(rows.at(i));
        QJsonArray banner;
        if (current == 0)
            for (const QJsonValue &v : state->content.value("carousel").toArray())
                banner.append(QJsonObject{{"image", v.toObject().value("image")}});
        return portal({{"partnerList", list}, {"dataList", banner},
                       {"totalPage", QString::number((rows.size() + perPage - 1) / perPage)}});
    });
    server.setAction("partnerDetails", [state](const Request &r) {
        const QJsonObject m = state->merchant(r.value("id"));
        if (m.isEmpty())
            return Reply::json({{"succeed", "001"}});
        // The reply copies the merchant without its products and dishes, then adds its page path.
        QJsonObject p = m;
        p.remove("products");
        p.remove("dishes");
        p.insert("shopUrl", "page/partner/" + m.value("id").toString() + ".html");
        return portal({{"partner", p}});
    });
}

} // namespace sample
