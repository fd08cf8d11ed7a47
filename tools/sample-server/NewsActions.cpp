// The older news actions (`succeed` "000"): categories, pages of a category numbered from 0,
// and one article.
#include "tools/sample-server/ServerState.h"

#include <QFile>
#include <QJsonDocument>

namespace sample {

namespace {

const char *const kLocalNews = "402881984231dd740142321950980049";
const char *const kWorkplaceNews = "402881984231dd740142321950980070";

Reply newsReply(QJsonObject fields)
{
    fields.insert("succeed", "000");
    return Reply::json(fields);
}

struct NewsSeed {
    QJsonObject types;   // category lists by request: the two preNews ids, "beauty", "(null)"
    QJsonObject banners; // banner records by category id
    QJsonArray articles;
};

} // namespace

bool installNewsActions(SampleServer &server, const StatePtr &state, const QString &seedDir, QString *error)
{
    QFile file(seedDir + "/news.json");
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = "cannot read " + file.fileName();
        return false;
    }
    const QJsonObject doc = QJsonDocument::fromJson(file.readAll()).object();
    auto seed = std::make_shared<NewsSeed>();
    seed->types = doc.value("types").toObject();
    seed->banners = doc.value("banners").toObject();
    seed->articles = doc.value("articles").toArray();
    // The pictures are drawn on first use with their captions.
    for (const QJsonValue &v : seed->articles)
        state->pictureCaptions.insert(v.toObject().value("img").toString(), v.toObject().value("title").toString());
    for (const QJsonValue &list : seed->banners)
        for (const QJsonValue &v : list.toArray())
            state->pictureCaptions.insert(v.toObject().value("image").toString(), v.toObject().value("title").toString());

    // Categories: the local and workplace lists by id; anything else has none.
    server.setAction("preNews", [seed](const Request &r) {
        const QString id = r.value("id");
        const bool known = id == QLatin1String(kLocalNews) || id == QLatin1String(kWorkplaceNews);
        return newsReply({{"type", known ? seed->types.value(id).toArray() : QJsonArray()}});
    });
    server.setAction("preBeauty", [seed](const Request &) {
        return newsReply({{"type", seed->types.value("beauty").toArray()}});
    });
    // The college and notice lists ask with neither act nor id, which arrive as "(null)".
    server.setAction("(null)", [seed](const Request &) {
        return newsReply({{"type", seed->types.value("(null)").toArray()}});
    });

    // A page of a category's articles; pages count from 0 and the banner comes with page 0.
    server.setAction("news", [seed](const Request &r) {
        const QString category = r.value("id");
        bool okRows = false;
        int perPage = r.value("rowCountPerPage").toInt(&okRows);
        if (!okRows || perPage <= 0)
            perPage = 20;
        perPage = qMin(perPage, 1000);
        bool okPage = false;
        int current = r.value("currentPage").toInt(&okPage);
        if (!okPage || current < 0)
            current = 0;
        QJsonArray rows;
        for (const QJsonValue &v : seed->articles) {
            const QJsonObject a = v.toObject();
            if (a.value("category").toString() == category)
                rows.append(QJsonObject{{"id", a.value("id")}, {"img", a.value("img")}, {"title", a.value("title")},
                                        {"summary", a.value("summary")}});
        }
        const qsizetype total = (rows.size() + perPage - 1) / perPage;
        QJsonArray list;
        for (qsizetype i = qsizetype(current) * perPage; i < rows.size() && i < qsizetype(current + 1) * perPage; ++i)
            list.append(rows.at(i));
        QJsonArray banner;
        if (current == 0)
            for (const QJsonValue &v : seed->banners.value(category).toArray())
                banner.append(QJsonObject{{"image", v.toObject().value("image")}});
        return newsReply({{"news", list}, {"dataList", banner}, {"totalPage", QString::number(total)},
                          {"currentPage", QString::number(current)}});
    });

    server.setAction("newsDetails", [seed](const Request &r) {
        for (const QJsonValue &v : seed->articles) {
            const QJsonObject a = v.toObject();
            if (a.value("id").toString() == r.value("id"))
                return newsReply({{"news", QJsonObject{{"id", a.value("id")}, {"title", a.value("title")},
                                                       {"createtime", a.value("createtime")},
                                                       {"summary", a.value("summary")}}}});
        }
        return Reply::json({{"succeed", "001"}});
    });

    return true;
}

} // namespace sample
