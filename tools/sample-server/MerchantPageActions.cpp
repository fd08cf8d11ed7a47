// The merchant pages' seed (more products, reviews and activities, seed/merchant-pages.json) and
// the report of a merchant.
#include "tools/sample-server/ServerState.h"

#include <QFile>
#include <QJsonDocument>

namespace sample {

namespace {

// Maps each picture path to a caption: the record's title for its image, and the title with a
// running number for its imgList ("Shop 1", "Shop 2"). It recurses into products so product
// pictures get product titles. A path seen again takes the later caption.
void captionPictures(ServerState &state, const QJsonArray &records)
{
    for (const QJsonValue &v : records) {
        const QJsonObject o = v.toObject();
        const QString title = o.value("title").toString();
        if (const QString image = o.value("image").toString(); !image.isEmpty())
            state.pictureCaptions.insert(image, title);
        int n = 0;
        for (const QJsonValue &p : o.value("imgList").toArray())
            if (const QString path = p.toObject().value("image").toString(); !path.isEmpty())
                state.pictureCaptions.insert(path, QStringLiteral("%1 %2").arg(title).arg(++n));
        captionPictures(state, o.value("products").toArray());
    }
}

} // namespace

bool addMerchantPageSeed(ServerState &state, const QString &seedDir, QString *error)
{
    QFile f(seedDir + "/merchant-pages.json");
    // A missing file is not an error; only a file that is present and unreadable fails.
    if (!f.exists())
        return true;
    QJsonParseError parseError{};
    // A file that will not open, will not parse, or parses to an empty object all count as
    // unreadable, and the error names the file.
    const QJsonObject seed = f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll(), &parseError).object()
                                                         : QJsonObject();
    if (seed.isEmpty()) {
        if (error)
            *error = "cannot read " + f.fileName() + " " + parseError.errorString();
        return false;
    }
    // Further products of seeded merchants, by merchant id.
    const QJsonObject products = seed.value("products").toObject();
    // The extra products go after the merchant's own. Both the list and merchantById are updated,
    // so the two agree.
    for (qsizetype i = 0; i < state.merchants.size(); ++i) {
        QJsonObject m = state.merchants.at(i).toObject();
        const QJsonArray more = products.value(m.value("id").toString()).toArray();
        if (more.isEmpty())
            continue;
        QJsonArray list = m.value("products").toArray();
        for (const QJsonValue &p : more)
            list.append(p);
        m.insert("products", list);
        state.merchants.replace(i, m);
        state.merchantById.insert(m.value("id").toString(), m);
        captionPictures(state, more);
    }
    // New merchants are appended to the list and indexed by id.
    for (const QJsonValue &v : seed.value("merchants").toArray()) {
        state.merchants.append(v);
        state.merchantById.insert(v.toObject().value("id").toString(), v.toObject());
    }
    captionPictures(state, seed.value("merchants").toArray());
    for (const QJsonValue &v : seed.value("activities").toArray())
        state.activities.append(v);
    // dateActivities runs once, after every seeded activity has been appended.
    state.dateActivities();
    captionPictures(state, seed.value("activities").toArray());

    const QJsonArray reviews = seed.value("reviews").toArray();
    // Review pictures are captioned with the reviewer's name and a running number.
    for (const QJsonValue &v : reviews) {
        const QJsonObject r = v.toObject();
        int n = 0;
        for (const QJsonValue &p : r.value("images").toArray())
            state.pictureCaptions.insert(p.toString(), QStringLiteral("%1 %2").arg(r.value("username").toString()).arg(++n));
    }
    // The in-memory seed and captions above are added on every run. Reviews are written to the
    // database only when state.created is set.
    if (!state.created)
        return true;
    state.db.exec("BEGIN");
    for (const QJsonValue &v : reviews) {
        const QJsonObject r = v.toObject();
        // Seeded reviews have no user, so uid is null. star is read from text.
        state.db.exec("INSERT INTO reviews (pid, uid, username, content, star, time, images) VALUES (?,?,?,?,?,?,?)",
                      {r.value("pid").toString(), QVariant(), r.value("username").toString(),
                       r.value("content").toString(), r.value("star").toString().toInt(), r.value("time").toString(),
                       QString::fromUtf8(QJsonDocument(r.value("images").toArray()).toJson(QJsonDocument::Compact))});
    }
    // The result of COMMIT is what the function returns.
    return state.db.exec("COMMIT");
}

void installMerchantPageActions(SampleServer &server, const StatePtr &state)
{
    SqliteDb &db = state->db;
    // Older state databases lack the reported merchant's column; adding it twice fails harmlessly.
    if (!db.scalar("SELECT 1 FROM pragma_table_info('feedback') WHERE name = 'pid'").isValid())
        db.exec("ALTER TABLE feedback ADD COLUMN pid TEXT");

    // Reporting a merchant: the reporting user's id, the reason, the other text and the
    // merchant reported (`pid`, when sent).
    setWritingAction(server, state, "feedback", fail("500"), [&db](const Request &r) {
        // A report needs a reason or other text; pid may be empty when it was not sent.
        if (r.value("reason").isEmpty() && r.value("other").isEmpty())
            return fail("500");
        db.exec("INSERT INTO feedback (uid, reason, other, pid, created) VALUES (?,?,?,?,?)",
                {r.value("id"), r.value("reason"), r.value("other"), r.value("pid"), nowText()});
        return ok();
    });
}

} // namespace sample
