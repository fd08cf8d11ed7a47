/*
 * Holds the sample server's state: seed JSON (merchants, cards, activities, content) read into
 * memory and indexed by id, plus a SQLite database under the data folder for users, bags, orders,
 * points, messages and intent keys. open must run first. It creates the folder, loads the seed,
 * applies the schema, and upgrades an older folder's tables in one transaction. It then fills a
 * new database from the seed and dates the activities. Free helpers format amounts, dates and
 * pages for the JSON answers, and setWritingAction makes a handler's database work, intent-key
 * records and uploaded files commit or roll back together.
 */
#include "tools/sample-server/ServerState.h"

#include "tools/sample-server/IntentKeys.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>

namespace sample {

namespace {

// Every statement uses IF NOT EXISTS, so the schema runs on each open and only adds what is
// missing. Columns that older tables lack are added by the upgrades in open.
const char *const kSchema = R"(
CREATE TABLE IF NOT EXISTS users (id INTEGER PRIMARY KEY, phone TEXT UNIQUE NOT NULL, password TEXT NOT NULL,
  realname TEXT, sex TEXT, birth TEXT, image TEXT, score INTEGER NOT NULL DEFAULT 0, growing INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS codes (phone TEXT PRIMARY KEY, code TEXT NOT NULL, created TEXT);
CREATE TABLE IF NOT EXISTS favourites (id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, item TEXT NOT NULL,
  state TEXT NOT NULL, UNIQUE (uid, item, state));
CREATE TABLE IF NOT EXISTS bag (id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, card TEXT NOT NULL, code TEXT UNIQUE,
  cents INTEGER NOT NULL DEFAULT 0, top INTEGER NOT NULL DEFAULT 0, pin_turn INTEGER NOT NULL DEFAULT 0, created TEXT,
  UNIQUE (uid, card));
CREATE TABLE IF NOT EXISTS local_cards (id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, title TEXT, code TEXT,
  remark TEXT, front TEXT, side TEXT, top INTEGER NOT NULL DEFAULT 0, pin_turn INTEGER NOT NULL DEFAULT 0, created TEXT);
CREATE TABLE IF NOT EXISTS bindings (id INTEGER PRIMARY KEY, uid INTEGER, card TEXT, mobile TEXT, number TEXT,
  remark TEXT, state TEXT, created TEXT);
CREATE TABLE IF NOT EXISTS orders (id INTEGER PRIMARY KEY, ordernum TEXT UNIQUE NOT NULL, uid INTEGER NOT NULL,
  kind TEXT NOT NULL, item TEXT, title TEXT, image TEXT, cents INTEGER NOT NULL DEFAULT 0, num INTEGER NOT NULL DEFAULT 1,
  paid INTEGER NOT NULL DEFAULT 0, refund TEXT NOT NULL DEFAULT '1', content TEXT, created TEXT);
CREATE TABLE IF NOT EXISTS signins (uid INTEGER NOT NULL, day TEXT NOT NULL, PRIMARY KEY (uid, day));
CREATE TABLE IF NOT EXISTS points (id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, title TEXT, credit INTEGER,
  state TEXT, createtime TEXT);
CREATE TABLE IF NOT EXISTS reviews (id INTEGER PRIMARY KEY, pid TEXT NOT NULL, uid INTEGER, username TEXT,
  content TEXT, star INTEGER, time TEXT, images TEXT);
CREATE TABLE IF NOT EXISTS messages (id INTEGER PRIMARY KEY, title TEXT, body TEXT, createtime TEXT);
CREATE TABLE IF NOT EXISTS message_state (uid INTEGER NOT NULL, mid INTEGER NOT NULL, read INTEGER NOT NULL DEFAULT 0,
  deleted INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (uid, mid));
CREATE TABLE IF NOT EXISTS feedback (id INTEGER PRIMARY KEY, uid TEXT, reason TEXT, other TEXT, created TEXT);
CREATE TABLE IF NOT EXISTS intents (id INTEGER PRIMARY KEY, key TEXT UNIQUE NOT NULL, account TEXT NOT NULL,
  act TEXT NOT NULL, http INTEGER NOT NULL, type BLOB NOT NULL, body BLOB NOT NULL, created INTEGER NOT NULL,
  bucket TEXT NOT NULL DEFAULT '', made INTEGER);
CREATE INDEX IF NOT EXISTS intents_created ON intents (created);
CREATE TABLE IF NOT EXISTS intent_gone (bucket TEXT PRIMARY KEY, upto INTEGER NOT NULL, made_upto INTEGER);
CREATE TABLE IF NOT EXISTS made (day TEXT NOT NULL);
)";

bool readJson(const QString &path, QJsonDocument *doc, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = "cannot read " + path;
        return false;
    }
    QJsonParseError pe;
    *doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (pe.error != QJsonParseError::NoError) {
        if (error)
            *error = path + ": " + pe.errorString();
        return false;
    }
    return true;
}

// Each row is keyed by its "id" text. A later row with the same id replaces the earlier one, and
// an id that is not a JSON string lands under an empty key.
void index(const QJsonArray &rows, QHash<QString, QJsonObject> *byId)
{
    for (const QJsonValue &v : rows)
        byId->insert(v.toObject().value("id").toString(), v.toObject());
}

} // namespace

// Doubles print with two decimals, and a whole ".00" is dropped: 12.0 gives "12" and 12.5 gives
// "12.50". A null gives an empty string.
QString str(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double) {
        QString s = QString::number(v.toDouble(), 'f', 2);
        if (s.endsWith(".00"))
            s.chop(3);
        return s;
    }
    return v.isNull() ? QString("") : v.toString();
}

QString today() { return QDate::currentDate().toString("yyyy-MM-dd"); }
QString nowText() { return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm"); }
QString kindFirstTitle(const QString &kind, const QString &title) { return kind + QStringLiteral("·") + title; }

bool orderIsPaid(const QVariantMap &order) { return order.value("paid").toInt() == 1; }

// Returns whether this call did the marking, so a caller can credit an order only once. The paid
// check reads the row passed in, not the database.
bool markOrderPaid(SqliteDb &db, const QVariantMap &order)
{
    if (orderIsPaid(order))
        return false;
    db.exec("UPDATE orders SET paid = 1 WHERE id = ?", {order.value("id")});
    return true;
}

Reply ok(const QJsonObject &fields) { return Reply::json(envelope("200", fields)); }
Reply fail(const QString &status, const QJsonObject &fields) { return Reply::json(envelope(status, fields)); }

// The page size comes from rowCountPerPage, falling back to rowsPerPage when it is missing or not
// positive, and is capped at 1000. currentPage defaults to 1. With 25 rows at 10 per page, page 3
// holds rows 20 to 24 and totalPage is "3". Page 4 is empty and gets status "202" instead of
// "200".
QJsonObject page(const QJsonArray &rows, const Request &request, int rowsPerPage)
{
    bool okRows = false;
    int perPage = request.value("rowCountPerPage").toInt(&okRows);
    if (!okRows || perPage <= 0)
        perPage = rowsPerPage;
    perPage = qMin(perPage, 1000);
    bool okPage = false;
    int current = request.value("currentPage").toInt(&okPage);
    if (!okPage || current <= 0)
        current = 1;
    const int total = int((rows.size() + perPage - 1) / perPage);
    QJsonArray list;
    const qsizetype from = qsizetype(current - 1) * perPage;
    for (qsizetype i = from; i < rows.size() && i < from + perPage; ++i)
        list.append(rows.at(i));
    QJsonObject o{{"dataList", list}, {"totalPage", QString::number(total)}, {"currentPage", QString::number(current)}};
    o.insert("status", list.isEmpty() ? "202" : "200");
    return o;
}

bool requestPosition(const Request &request, double *lat, double *lng)
{
    bool okX = false, okY = false;
    const double x = request.value("mapx").toDouble(&okX);
    const double y = request.value("mapy").toDouble(&okY);
    // Coordinates that are missing, non-numeric or infinite, or that are both zero, mean no
    // position.
    if (!okX || !okY || !std::isfinite(x) || !std::isfinite(y) || (x == 0 && y == 0))
        return false;
    // Latitude and longitude arrive in either order; in these cities the longitude is the larger.
    *lat = qMin(x, y);
    *lng = qMax(x, y);
    // The call still fails when the ordered pair is out of range, for example 100 and 200.
    return std::fabs(*lat) <= 90 && std::fabs(*lng) <= 180;
}

// Great-circle distance by the haversine formula on a sphere of radius 6371 km, with inputs in
// degrees.
double distanceKm(double lat1, double lng1, double lat2, double lng2)
{
    const double rad = M_PI / 180;
    const double dLat = (lat2 - lat1) * rad, dLng = (lng2 - lng1) * rad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2)
                     + std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dLng / 2) * std::sin(dLng / 2);
    return 6371.0 * 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

std::optional<qint64> parseCents(const QString &text)
{
    // The pattern takes up to nine whole digits and up to two decimals, plus any trailing zeros.
    // "12.5" gives 1200 + 50 = 1250, and so does "12.500". "12.345" does not match, and a result
    // above 999999999 cents is refused.
    static const QRegularExpression amount(QStringLiteral("^\\s*(\\d{1,9})(?:\\.(\\d{0,2})0*)?\\s*$"));
    const auto m = amount.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const qint64 cents = m.captured(1).toLongLong() * 100 + m.captured(2).leftJustified(2, '0').toLongLong();
    if (cents > 999999999)
        return std::nullopt;
    return cents;
}

std::optional<qint64> seedCents(const QJsonValue &value)
{
    // A JSON number is printed with two decimals first, so 9.999 becomes "10.00" and then 1000
    // cents. Types other than number and string give nothing.
    if (value.isDouble())
        return parseCents(QString::number(value.toDouble(), 'f', 2));
    return value.isString() ? parseCents(value.toString()) : std::nullopt;
}

QString centsText(qint64 cents)
{
    // 1250 prints as "12.50" and 5 as "0.05".
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QChar('0'));
}

bool ServerState::open(const QString &dir, const QString &seedDir, QString *error)
{
    dataDir = QDir(dir).absolutePath();
    // The upload folder is made along with the data folder, since saveUpload writes beneath it.
    if (!QDir().mkpath(dataDir + "/upload")) {
        if (error)
            *error = "cannot create " + dataDir;
        return false;
    }
    if (!loadSeed(seedDir, error))
        return false;
    const QString path = dataDir + "/state.sqlite";
    // Whether the file existed is read before db.open creates it. After the upgrades, this decides
    // whether the seed fills the database.
    const bool fresh = !QFile::exists(path);
    if (!db.open(path) || !db.script(kSchema)) {
        if (error)
            *error = "database: " + db.lastError();
        return false;
    }
    // A folder of an older server kept yuan as floating point: its amounts move to cents once.
    SqliteDb::Transaction moving(db);
    // A table lacking cents gains the column, converted from its yuan column: 12.5 yuan becomes
    // 1250 cents.
    for (const auto &[table, yuan] : {std::pair{"orders", "money"}, std::pair{"bag", "balance"}}) {
        bool hasCents = false;
        for (const QVariantMap &column : db.query(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
            hasCents = hasCents || column.value("name").toString() == "cents";
        if (!hasCents) {
            db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN cents INTEGER NOT NULL DEFAULT 0").arg(table));
            db.exec(QStringLiteral("UPDATE %1 SET cents = CAST(ROUND(%2 * 100) AS INTEGER)").arg(table, yuan));
        }
    }
    // Nor had it the turn of a pin: its pinned cards come after those pinned since.
    for (const char *table : {"bag", "local_cards"})
        if (!db.scalar(QStringLiteral("SELECT 1 FROM pragma_table_info('%1') WHERE name = 'pin_turn'").arg(table)).isValid())
            db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN pin_turn INTEGER NOT NULL DEFAULT 0").arg(table));
    // Nor the buckets of its keys: they get theirs by the rule of intentBucket. It let keys go
    // without marking them, a day after their record or older than those it kept, so every bucket
    // ("*") is marked with the latest record of those.
    if (!db.scalar("SELECT 1 FROM pragma_table_info('intents') WHERE name = 'bucket'").isValid()) {
        // Each existing key gets as its bucket the id of the matching user, looked up by phone for
        // updatePwd and by id otherwise. A key with no matching user gets an empty bucket.
        db.exec("ALTER TABLE intents ADD COLUMN bucket TEXT NOT NULL DEFAULT ''");
        db.exec("UPDATE intents SET bucket = IFNULL((SELECT CAST(u.id AS TEXT) FROM users u WHERE CASE"
                " WHEN intents.act = 'updatePwd' THEN u.phone = intents.account ELSE CAST(u.id AS TEXT) = intents.account"
                " END), '')");
        // MAX takes the later of a day before intentClock() and the oldest record's created time,
        // which counts as 0 when no keys exist.
        db.exec("INSERT OR REPLACE INTO intent_gone (bucket, upto) SELECT '*', MAX(?, IFNULL(MIN(created), 0)) FROM intents",
                {intentClock() - 24 * 60 * 60});
    }
    // This index is created only after the upgrade above, because an older table has no bucket
    // column before it.
    db.exec("CREATE INDEX IF NOT EXISTS intents_bucket ON intents (bucket, id)");
    // Nor the keys' own times, nor the marks in them: its marks are in record time (IntentKeys.h).
    if (!db.scalar("SELECT 1 FROM pragma_table_info('intents') WHERE name = 'made'").isValid())
        db.exec("ALTER TABLE intents ADD COLUMN made INTEGER");
    if (!db.scalar("SELECT 1 FROM pragma_table_info('intent_gone') WHERE name = 'made_upto'").isValid())
        db.exec("ALTER TABLE intent_gone ADD COLUMN made_upto INTEGER");
    // Nor the counts of its keys, each bucket's and all ('*'), which the triggers keep from then on.
    if (!db.scalar("SELECT 1 FROM sqlite_master WHERE name = 'intent_counts'").isValid()) {
        // The counts are built once from the keys present: one row per bucket, plus the total
        // under '*'.
        db.exec("CREATE TABLE intent_counts (bucket TEXT PRIMARY KEY, n INTEGER NOT NULL)");
        db.exec("INSERT INTO intent_counts (bucket, n) SELECT bucket, COUNT(*) FROM intents GROUP BY bucket");
        // WHERE true lets SQLite parse ON CONFLICT after a SELECT. With no keys at all, the '*'
        // row is still inserted with 0.
        db.exec("INSERT INTO intent_counts (bucket, n) SELECT '*', COUNT(*) FROM intents WHERE true"
                " ON CONFLICT (bucket) DO UPDATE SET n = n + excluded.n");
    }
    // From here on, each insert adds one to its own bucket and one to '*'.
    db.exec("CREATE TRIGGER IF NOT EXISTS intents_counted AFTER INSERT ON intents BEGIN"
            " INSERT INTO intent_counts (bucket, n) VALUES (NEW.bucket, 1), ('*', 1)"
            " ON CONFLICT (bucket) DO UPDATE SET n = n + 1; END");
    // A delete takes one from both rows. A bucket's row is dropped once it reaches zero, but the
    // '*' row always stays.
    db.exec("CREATE TRIGGER IF NOT EXISTS intents_uncounted AFTER DELETE ON intents BEGIN"
            " UPDATE intent_counts SET n = n - 1 WHERE bucket IN (OLD.bucket, '*');"
            " DELETE FROM intent_counts WHERE bucket = OLD.bucket AND n <= 0 AND bucket != '*'; END");
    // Nor the count of its marks ('#marks', no bucket's name), nor their order.
    db.exec("INSERT OR IGNORE INTO intent_counts (bucket, n) SELECT '#marks', COUNT(*) FROM intent_gone WHERE bucket != '*'");
    // '#marks' counts the intent_gone rows other than '*'. INSERT OR IGNORE seeds it only once,
    // and these triggers keep it current after that.
    db.exec("CREATE TRIGGER IF NOT EXISTS intent_marks_counted AFTER INSERT ON intent_gone WHEN NEW.bucket != '*' BEGIN"
            " UPDATE intent_counts SET n = n + 1 WHERE bucket = '#marks'; END");
    db.exec("CREATE TRIGGER IF NOT EXISTS intent_marks_uncounted AFTER DELETE ON intent_gone WHEN OLD.bucket != '*' BEGIN"
            " UPDATE intent_counts SET n = n - 1 WHERE bucket = '#marks'; END");
    db.exec("CREATE INDEX IF NOT EXISTS intent_gone_mark ON intent_gone (" + intentMarkSql() + ")");
    // All the upgrades commit together or none does. On failure the database error is reported.
    if (!moving.commit()) {
        if (error)
            *error = "database: " + db.lastError();
        return false;
    }
    // created is set only after the upgrades commit, and it records whether the file was new.
    created = fresh;
    if (fresh && !createDatabase(seedDir, error))
        return false;
    // The day the state was made (for a folder of an older server, the day it is first opened
    // now): the seed's activities are valid for their `validDays` from it.
    if (!db.scalar("SELECT day FROM made").isValid())
        db.exec("INSERT INTO made (day) VALUES (?)", {today()});
    // madeOn comes from the single made row. An unparseable day leaves it invalid, and the
    // activities then get no expire.
    madeOn = QDate::fromString(str(db.scalar("SELECT day FROM made")), "yyyy-MM-dd");
    dateActivities();
    return true;
}

// Each activity's validDays becomes an absolute expire counted from madeOn: made on day D with
// validDays 30 gives D + 30. validDays is removed even when madeOn is invalid. The index is
// rebuilt because the rows were replaced.
void ServerState::dateActivities()
{
    for (qsizetype i = 0; i < activities.size(); ++i) {
        QJsonObject a = activities.at(i).toObject();
        if (a.contains("validDays") && madeOn.isValid())
            a.insert("expire", madeOn.addDays(a.value("validDays").toInt()).toString("yyyy-MM-dd"));
        a.remove("validDays");
        activities.replace(i, a);
    }
    index(activities, &activityById);
}

bool ServerState::pastValidity(const QJsonObject &item)
{
    const QDate expire = QDate::fromString(item.value("expire").toString(), "yyyy-MM-dd");
    // An item with no expire, or one that cannot be parsed, is never past. An item expiring today
    // is still valid.
    return expire.isValid() && expire < QDate::currentDate();
}

// The three base files are required, while listing.json is optional and appends to merchants,
// cards and activities. content-*.json files are read in name order and replace keys already
// present, so the last name wins. Indexes and captions are built only once every file is in.
bool ServerState::loadSeed(const QString &seedDir, QString *error)
{
    QJsonDocument doc;
    if (!readJson(seedDir + "/merchants.json", &doc, error))
        return false;
    merchants = doc.array();
    if (!readJson(seedDir + "/cards.json", &doc, error))
        return false;
    cards = doc.object().value("cards").toArray();
    activities = doc.object().value("activities").toArray();
    if (!readJson(seedDir + "/content.json", &doc, error))
        return false;
    content = doc.object();
    // More merchants and cards of the two cities, for the lists of the home and nearby tabs.
    if (QFile::exists(seedDir + "/listing.json")) {
        if (!readJson(seedDir + "/listing.json", &doc, error))
            return false;
        for (const QJsonValue &v : doc.object().value("merchants").toArray())
            merchants.append(v);
        for (const QJsonValue &v : doc.object().value("cards").toArray())
            cards.append(v);
        for (const QJsonValue &v : doc.object().value("activities").toArray())
            activities.append(v);
    }
    // Further content in files of their own ("content-<area>.json"): their keys join, or
    // replace, those of content.json.
    const QStringList extra = QDir(seedDir).entryList({QStringLiteral("content-*.json")}, QDir::Files, QDir::Name);
    for (const QString &name : extra) {
        if (!readJson(seedDir + "/" + name, &doc, error))
            return false;
        const QJsonObject more = doc.object();
        for (auto it = more.begin(); it != more.end(); ++it)
            content.insert(it.key(), it.value());
    }
    index(merchants, &merchantById);
    index(cards, &cardById);
    index(activities, &activityById);
    for (const QJsonValue &v : {QJsonValue(merchants), QJsonValue(cards), QJsonValue(activities), QJsonValue(content)})
        collectCaptions(v);
    collectCardBagCaptions(*this, seedDir);
    return true;
}

// An object with a picture ("image", or else "img") gives that path its title, or its name when
// there is no title. Each path in imgList or images gets the caption plus a running number, such
// as "Shop 1" and "Shop 2". Every nested array or object is then walked, and a later insert for
// the same path replaces the earlier caption.
void ServerState::collectCaptions(const QJsonValue &value)
{
    if (value.isArray()) {
        for (const QJsonValue &v : value.toArray())
            collectCaptions(v);
        return;
    }
    if (!value.isObject())
        return;
    const QJsonObject o = value.toObject();
    const QString caption = o.value("title").toString(o.value("name").toString());
    const QString image = o.value(o.contains("image") ? "image" : "img").toString();
    if (!image.isEmpty())
        pictureCaptions.insert(image, caption);
    for (const QString &key : {QStringLiteral("imgList"), QStringLiteral("images")}) {
        int n = 0;
        for (const QJsonValue &v : o.value(key).toArray()) {
            const QString path = v.isString() ? v.toString() : v.toObject().value("image").toString();
            if (!path.isEmpty())
                pictureCaptions.insert(path, QStringLiteral("%1 %2").arg(caption).arg(++n));
        }
    }
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.value().isArray() || it.value().isObject())
            collectCaptions(it.value());
}

bool ServerState::createDatabase(const QString &seedDir, QString *error)
{
    QJsonDocument doc;
    if (!readJson(seedDir + "/accounts.json", &doc, error))
        return false;
    // A new database is filled in one explicit transaction. A failed COMMIT is the only database
    // failure reported here.
    db.exec("BEGIN");
    for (const QJsonValue &v : doc.object().value("accounts").toArray()) {
        const QJsonObject a = v.toObject();
        db.exec("INSERT INTO users (phone, password, realname, sex, birth, image, score, growing) VALUES (?,?,?,?,?,?,?,?)",
                {a.value("phone").toString(), a.value("password").toString(), a.value("realname").toString(),
                 a.value("sex").toString(), a.value("birth").toString(), QString(), a.value("score").toInt(), 1});
        const qint64 uid = db.lastInsertId();
        for (const QJsonValue &c : a.value("cards").toArray()) {
            // Card ids that are absent from the seed are skipped.
            const QJsonObject card = cardById.value(c.toString());
            if (card.isEmpty())
                continue;
            // The code is "QV", then the user id, then the card id padded to six digits: user 3
            // with card "42" gets "QV3000042". A card whose state is "3" starts with 10000 cents,
            // and every other card starts with 0.
            db.exec("INSERT INTO bag (uid, card, code, cents, created) VALUES (?,?,?,?,?)",
                    {uid, c.toString(), QStringLiteral("QV%1%2").arg(uid).arg(c.toString().toInt(), 6, 10, QChar('0')),
                     card.value("state").toString() == "3" ? 10000 : 0, today()});
        }
        // The account's starting score is also recorded as a points entry.
        addPoints(uid, a.value("score").toInt(), "注册赠送");
    }
    for (const QJsonValue &v : content.value("messages").toArray()) {
        const QJsonObject m = v.toObject();
        db.exec("INSERT INTO messages (id, title, body, createtime) VALUES (?,?,?,?)",
                {m.value("id").toString().toLongLong(), m.value("title").toString(), m.value("body").toString(),
                 m.value("createtime").toString()});
    }
    for (const QJsonValue &v : content.value("reviews").toArray()) {
        const QJsonObject r = v.toObject();
        // Seed reviews have no user id, and their image list is stored as compact JSON text.
        db.exec("INSERT INTO reviews (pid, uid, username, content, star, time, images) VALUES (?,?,?,?,?,?,?)",
                {r.value("pid").toString(), QVariant(), r.value("username").toString(), r.value("content").toString(),
                 r.value("star").toString().toInt(), r.value("time").toString(),
                 QString::fromUtf8(QJsonDocument(r.value("images").toArray()).toJson(QJsonDocument::Compact))});
    }
    seedCardBags(*this, seedDir);
    if (!db.exec("COMMIT")) {
        if (error)
            *error = "database: " + db.lastError();
        return false;
    }
    return true;
}

// Matches the code, the name, or the name followed by 市, after trimming. Returns an empty string
// when no city matches.
QString ServerState::cityCode(const QString &nameOrCode) const
{
    const QString key = nameOrCode.trimmed();
    for (const QJsonValue &v : content.value("cities").toArray()) {
        const QJsonObject c = v.toObject();
        const QString name = c.value("name").toString();
        if (key == c.value("code").toString() || key == name || key == name + "市")
            return c.value("code").toString();
    }
    return QString();
}

QString ServerState::servedCity(const QString &nameOrCode) const
{
    const QString key = nameOrCode.trimmed();
    // An empty or "(null)" value gets the fixed default code. Any other value goes through
    // cityCode and may come back empty.
    if (key.isEmpty() || key == QLatin1String("(null)"))
        return QStringLiteral("370100");
    return cityCode(key);
}

QJsonObject ServerState::city(const QString &code) const
{
    for (const QJsonValue &v : content.value("cities").toArray())
        if (v.toObject().value("code").toString() == code)
            return v.toObject();
    return {};
}

std::optional<QVariantMap> ServerState::user(const QString &id) const
{
    bool okId = false;
    const qint64 uid = id.toLongLong(&okId);
    if (!okId)
        return std::nullopt;
    // The cast is there because query is not const. A non-numeric id, or no matching row, gives
    // nothing.
    const auto rows = const_cast<SqliteDb &>(db).query("SELECT * FROM users WHERE id = ?", {uid});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QString ServerState::newOrderNumber()
{
    // The number is the time to the second followed by a random six-digit number. It is drawn
    // again until no order uses it.
    for (;;) {
        const QString n = QDateTime::currentDateTime().toString("yyyyMMddHHmmss")
                          + QString::number(QRandomGenerator::global()->bounded(100000, 999999));
        if (!db.scalar("SELECT 1 FROM orders WHERE ordernum = ?", {n}).isValid())
            return n;
    }
}

void ServerState::addPoints(qint64 uid, int credit, const QString &title)
{
    // The amount is stored as its magnitude, with state "1" for a gain and "0" for a loss: -20 is
    // written as 20 with state "0".
    db.exec("INSERT INTO points (uid, title, credit, state, createtime) VALUES (?,?,?,?,?)",
            {uid, title, qAbs(credit), credit >= 0 ? "1" : "0", nowText()});
}

// Registers act as a writing action. Its handler runs in one database transaction together with
// the intent-key records. A request without a key just runs the handler. A request with a key
// replays the answer kept for the same key, account and act if there is one; otherwise the
// branches below pick the reply and keepAnswer stores it. A rollback answers failure, or the
// settle-unavailable answer when the request was settling.
void setWritingAction(SampleServer &server, const StatePtr &state, const QString &act, const Reply &failure,
                      SampleServer::Action handler)
{
    state->writingActions.append(act);
    server.setAction(act, [state, act, failure, handler = std::move(handler)](const Request &request) {
        // A malformed key is refused before any transaction opens.
        if (std::optional<Reply> refusal = refuseBadIntent(request))
            return *refusal;
        const std::optional<Intent> intent = requestIntent(request);
        Reply reply;
        // The key is looked up and kept in the action's own transaction: a copy of it waits for
        // this one's commit (BEGIN IMMEDIATE), and a rollback forgets the key with the rest.
        const bool committed = state->db.inTransaction([&] {
            if (!intent) {
                reply = handler(request);
                return;
            }
            const QString account = intentAccount(*state, request);
            // A replayed answer returns before keepAnswer, so it is not stored a second time.
            if (std::optional<Reply> kept = keptAnswer(*state, intent->key, account, act)) {
                reply = std::move(*kept);
                return;
            }
            const QString bucket = intentBucket(*state, act, account);
            std::optional<qint64> madeMs = keyTimeMs(intent->key);
            if (confirmsOrder(act, request)) {
                // A paid order's confirm is answered by its order, which is credited once, whatever
                // became of its key: the handler answers an order credited before as it did then. A
                // key made too far ahead is kept at its record time, so it raises no mark past it.
                if (refuseKeyOffClock(*state, intent->key, false))
                    madeMs.reset();
                // A settling request on an unpaid order gets not-done. Every other confirm runs
                // the handler.
                reply = intent->settle && !orderPaid(*state, request) ? notDoneAnswer() : handler(request);
            } else if (std::optional<Reply> off = refuseKeyOffClock(*state, intent->key, intent->first)) {
                // An off-clock refusal returns before keepAnswer, so the key is not kept.
                reply = std::move(*off);
                return;
            } else if (!intent->first && (intent->settle || madeMs) && mayHaveLetGo(*state, intent->key, bucket)) {
                // A key sent again that the server may have let go of is never answered "not done",
                // nor done again when it carries its time. One without a time is done as new; a
                // first send's was never kept, so it is done whatever the marks.
                reply = cannotTellAnswer();
            } else {
                // Settling a key that has nothing kept and cannot have been let go answers
                // not-done. Otherwise the handler does the work.
                reply = intent->settle ? notDoneAnswer() : handler(request);
            }
            keepAnswer(*state, intent->key, account, bucket, act, reply, madeMs);
        });
        // This runs whether or not the transaction committed, so no saved or released file stays
        // pending for the next action.
        state->endUploads(committed);
        if (committed)
            return reply;
        return intent && intent->settle ? settleUnavailableAnswer() : failure;
    });
}

namespace {
bool isPng(const QByteArray &data) { return data.startsWith("\x89PNG\r\n\x1a\n"); }
bool isJpeg(const QByteArray &data) { return data.startsWith("\xff\xd8\xff"); }
} // namespace

// Only data that begins with the signature checked by isPng or isJpeg passes. An empty result
// means the data is acceptable.
QString ServerState::pictureProblem(const QByteArray &data)
{
    if (!isPng(data) && !isJpeg(data))
        return QStringLiteral("只能上传 JPEG 或 PNG 图片");
    return QString();
}

QString ServerState::saveUpload(const QString &folder, const QString &name, const QByteArray &data)
{
    // The extension follows the data: PNG gets .png and anything else gets .jpg.
    const QString relative = QStringLiteral("upload/%1/%2.%3").arg(folder, name, isPng(data) ? "png" : "jpg");
    QDir().mkpath(dataDir + "/upload/" + folder);
    QFile f(dataDir + "/" + relative);
    // A failed open or a short write gives an empty path. The file is recorded only on success, so
    // a rollback can remove it.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        return QString();
    savedUploads_.append(relative);
    return relative;
}

void ServerState::releaseUpload(const QString &relative) { releasedUploads_.append(relative); }

// On commit, the files released during the action are deleted. On rollback, the files saved during
// it are deleted instead. Both lists are emptied either way.
void ServerState::endUploads(bool committed)
{
    const QStringList unused = committed ? releasedUploads_ : savedUploads_;
    savedUploads_.clear();
    releasedUploads_.clear();
    for (const QString &relative : unused)
        removeUpload(relative);
}

void ServerState::removeUpload(const QString &relative)
{
    // Only paths under upload/ that are not seed pictures are removed. Even then, the target must
    // be a regular file, not a symbolic link, whose canonical path lies inside the upload folder.
    if (!relative.startsWith("upload/") || pictureCaptions.contains(relative))
        return;
    const QString root = QDir(dataDir + "/upload").canonicalPath();
    const QFileInfo file(dataDir + "/" + relative);
    if (!root.isEmpty() && file.isFile() && !file.isSymLink() && file.canonicalFilePath().startsWith(root + "/"))
        QFile::remove(file.canonicalFilePath());
}

int ServerState::unreadCount(qint64 uid)
{
    // A message with no state row for the user counts as unread and not deleted.
    return db.scalar("SELECT COUNT(*) FROM messages m LEFT JOIN message_state s ON s.mid = m.id AND s.uid = ? "
                     "WHERE COALESCE(s.read, 0) = 0 AND COALESCE(s.deleted, 0) = 0",
                     {uid})
        .toInt();
}

// Copies whichever of the listed keys the item has, then adds range. The range is the distance in
// km, with one decimal (3.46 gives "3.5"), from the request position to the item's merchant,
// taking mapy as latitude and mapx as longitude. It is an empty string when the position or the
// merchant is missing.
QJsonObject ServerState::listRow(const QJsonObject &item, const Request &request) const
{
    QJsonObject row;
    for (const char *key : {"id", "title", "image", "summary", "positive", "receive", "state", "expire", "love", "price"})
        if (item.contains(key))
            row.insert(key, item.value(key));
    const QJsonObject m = merchant(item.value("pid").toString());
    double lat = 0, lng = 0;
    if (requestPosition(request, &lat, &lng) && !m.isEmpty())
        row.insert("range", QString::number(distanceKm(lat, lng, m.value("mapy").toString().toDouble(),
                                                       m.value("mapx").toString().toDouble()),
                                             'f', 1));
    else
        row.insert("range", "");
    return row;
}

} // namespace sample
