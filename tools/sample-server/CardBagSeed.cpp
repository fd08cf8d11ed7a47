// The seed account's card bag beyond its first cards: more cloud cards of every kind in both
// cities (one pinned, a stored-value one with a balance) and local cards with their photos.
#include "tools/sample-server/ServerState.h"

#include <QFile>
#include <QJsonDocument>

namespace sample {

namespace {
// A file that cannot be opened gives an empty object, and so does malformed JSON, because its
// document's `object()` is empty. Callers then find no arrays and seed nothing.
QJsonObject readBagSeed(const QString &seedDir)
{
    QFile f(seedDir + "/bag.json");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}
} // namespace

// Captions each local card's front and side picture paths with the card's title plus "正面" (front)
// or "背面" (back).
void collectCardBagCaptions(ServerState &state, const QString &seedDir)
{
    for (const QJsonValue &v : readBagSeed(seedDir).value("localCards").toArray()) {
        const QJsonObject c = v.toObject();
        state.pictureCaptions.insert(c.value("front").toString(), c.value("title").toString() + " 正面");
        state.pictureCaptions.insert(c.value("side").toString(), c.value("title").toString() + " 背面");
    }
}

void seedCardBags(ServerState &state, const QString &seedDir)
{
    SqliteDb &db = state.db;
    const QJsonObject seed = readBagSeed(seedDir);
    // A phone with no user gives an invalid QVariant, which converts to uid 0.
    const auto uidOf = [&db](const QJsonObject &o) {
        return db.scalar("SELECT id FROM users WHERE phone = ?", {o.value("phone").toString()}).toLongLong();
    };
    for (const QJsonValue &v : seed.value("bags").toArray()) {
        const qint64 uid = uidOf(v.toObject());
        for (const QJsonValue &c : v.toObject().value("cards").toArray()) {
            const QJsonObject entry = c.toObject();
            const QString card = entry.value("card").toString();
            // Skips an entry whose owner is unknown or whose card `state.card` does not know.
            if (!uid || state.card(card).isEmpty())
                continue;
            // The code is "QV", then the uid, then the card number zero-padded to six digits: uid
            // 3 and card "42" give "QV3000042". A missing balance is 0 cents, and a row the
            // table's constraints reject as a duplicate is ignored.
            db.exec("INSERT OR IGNORE INTO bag (uid, card, code, cents, top, created) VALUES (?,?,?,?,?,?)",
                    {uid, card, QStringLiteral("QV%1%2").arg(uid).arg(card.toInt(), 6, 10, QChar('0')),
                     seedCents(entry.value("balance")).value_or(0), entry.value("top").toInt(), today()});
        }
    }
    for (const QJsonValue &v : seed.value("localCards").toArray()) {
        const QJsonObject c = v.toObject();
        // Local cards are checked only for an owner, since they name no catalogue card.
        const qint64 uid = uidOf(c);
        if (!uid)
            continue;
        db.exec("INSERT INTO local_cards (uid, title, code, remark, front, side, top, created) VALUES (?,?,?,?,?,?,?,?)",
                {uid, c.value("title").toString(), c.value("code").toString(), c.value("remark").toString(),
                 c.value("front").toString(), c.value("side").toString(), c.value("top").toInt(), today()});
    }
}

} // namespace sample
