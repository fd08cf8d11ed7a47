/*
 * Keeps the footprint and search-history rows in a SQLite file through a serial queue, bounding
 * every value by its kind on the way in and again on the way out. Each public call first checks
 * the table name with knownTable(), then opened() opens any pending file. Writes go through
 * update(), and reads go through the loop in selecetItem(). openFile() checks the schema's text
 * with alteration() before making tables, and letGo() moves an altered or runaway file aside with
 * setAside() and opens a new one at the same path. dbQueue_ and pendingName_ are the only state; a
 * null dbQueue_ means the store is closed.
 */
#include "store/DataBase.h"

#include "platform/core/AppFolders.h"
#include "platform/sqlite/DatabaseQueue.h"
#include "store/StoredValue.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <iterator>
#include <limits>
#include <utility>

namespace {

// The store's four columns, in the order of its tables, each with its kind of value.
struct Column {
    const char *name;
    StoredValue::Kind kind;
    QString (DataItem::*get)() const;
    void (DataItem::*set)(const QString &);
};

// This order is the tables' column order: insertMsg() binds by position (VALUES (?,?,?,?)) and
// selecetItem() reads column i + 1, so reordering or adding an entry changes both the schema text
// and what alteration() accepts.
constexpr Column kColumns[] = {
    {"TITLE", StoredValue::Kind::Name, &DataItem::title, &DataItem::setTitle},
    {"DETAIL", StoredValue::Kind::Value, &DataItem::detail, &DataItem::setDetail},
    {"IMGURL", StoredValue::Kind::Link, &DataItem::imgUrl, &DataItem::setImgUrl},
    {"TYPE", StoredValue::Kind::Value, &DataItem::type, &DataItem::setType},
};

// How the rows of one table are found for delete and update.
struct Table {
    QString name;
    QString keyColumn;
    QString (DataItem::*key)() const;
};

// The table that `name` names, or none. Only these names ever reach SQL text.
const Table *knownTable(const QString &name)
{
    // Static, so the returned pointer stays valid for the run. FootRecord rows are keyed by
    // DETAIL, OldRecord rows by TITLE.
    static const Table tables[] = {
        {DataBase::kFootRecord, QStringLiteral("DETAIL"), &DataItem::detail},
        {DataBase::kOldRecord, QStringLiteral("TITLE"), &DataItem::title},
    };
    for (const Table &t : tables)
        if (name == t.name)
            return &t;
    // Callers turn a null into false or an empty list before the file is opened.
    qWarning().noquote() << "DataBase: unknown table" << name;
    return nullptr;
}

// The statement that makes `table`; without `ifNotExists`, the text the file's schema keeps of it.
QString tableSql(const QString &table, bool ifNotExists = false)
{
    // For FootRecord without the clause this gives "CREATE TABLE FootRecord (TITLE TEXT,DETAIL
    // TEXT,IMGURL TEXT,TYPE TEXT)", which alteration() compares with sqlite_master.sql text for
    // text; openFile() passes true, so reopening an existing file makes nothing.
    QStringList columns;
    for (const Column &c : kColumns)
        columns << QString::fromLatin1(c.name) + QStringLiteral(" TEXT");
    return QStringLiteral("CREATE TABLE %1%2 (%3)")
        .arg(ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString(), table, columns.join(QLatin1Char(',')));
}

// The item as the table keeps it: each value bounded by its kind.
DataItem kept(const DataItem &item, const Table &table)
{
    // The table name labels the log line of any value bounded here; a Value or Link over its bound
    // comes out null, a Name comes out cut.
    const QByteArray where = table.name.toUtf8();
    DataItem out;
    for (const Column &c : kColumns)
        (out.*c.set)(StoredValue::bounded((item.*c.get)(), c.kind, where.constData(), c.name));
    return out;
}

constexpr const char *kRanAway = "had a statement stopped at the store's time bound";

// A null string binds as SQL NULL rather than empty text, so an absent field stays absent when
// read back and is matched only by NULL under IS.
QVariant bound(const QString &value) { return value.isNull() ? QVariant() : QVariant(value); }

// Only failures are logged.
void log(bool ok, const char *, const char *failure)
{
    if (!ok)
        qWarning().noquote() << QString::fromUtf8(failure);
}

// The file goes with the journals SQLite keeps beside it, so that none of them is taken for the
// new file's, nor a stale one beside the name for the file's own.
constexpr const char *kCompanions[] = {"", "-journal", "-wal", "-shm"};

// True when the name or any of its journal names exists, a dangling symbolic link included, which
// QFileInfo::exists() alone reports as absent.
bool occupied(const QString &name)
{
    for (const char *companion : kCompanions) {
        const QFileInfo info(name + QLatin1String(companion));
        if (info.exists() || info.isSymLink())
            return true;
    }
    return false;
}

} // namespace

DataBase &DataBase::sharedDataBase()
{
    // Never deleted, so its destructor never runs at exit.
    static DataBase *instance = new DataBase; // lives for the whole run
    return *instance;
}

DataBase::DataBase() = default;
DataBase::~DataBase() = default;

QString DataBase::createDBPath(const QString &name) const { return plat::AppFolders::documentPath(name); }

void DataBase::createTableOnFirstUse(const QString &name)
{
    // Drops any open queue, so the store stays closed until opened() opens `name`; a second call
    // before any use just replaces the pending name.
    dbQueue_.reset();
    pendingName_ = name;
}

bool DataBase::opened()
{
    // std::exchange clears the pending name before opening, so a file that fails to open is not
    // tried again on every later call.
    if (!dbQueue_ && !pendingName_.isEmpty())
        createTable(std::exchange(pendingName_, QString()));
    return dbQueue_ != nullptr;
}

void DataBase::createTable(const QString &name)
{
    // An explicit open cancels any name left pending by createTableOnFirstUse().
    pendingName_.clear();
    if (const QString altered = openFile(createDBPath(name)); !altered.isNull())
        letGo(altered);
}

QString DataBase::openFile(const QString &path)
{
    // Replaces any earlier queue; on failure dbQueue_ is null and every later call fails at once.
    dbQueue_ = plat::DatabaseQueue::databaseQueueWithPath(path);
    if (!dbQueue_) {
        qWarning().noquote() << "DataBase: cannot open" << path;
        return {};
    }
    QString altered;
    dbQueue_->inDatabase([&](plat::Database &db) {
        // The limits are set before the schema is read, so the sqlite_master query and the table
        // creation are bounded too.
        db.setStatementTimeLimit(kStatementTimeLimit);
        db.setValueSizeLimit(kMaxValueBytes);
        altered = alteration(db);
        for (const QString &table : {QString(kFootRecord), QString(kOldRecord)}) {
            // Tables are made only in a file that passed alteration(); a failed CREATE is logged
            // but not returned, and the queue stays open.
            if (altered.isNull() && !db.executeUpdate(tableSql(table, true)))
                qWarning().noquote() << "DataBase:" << db.lastErrorMessage();
        }
    });
    return altered;
}

QString DataBase::alteration(plat::Database &db)
{
    // Only the schema's text is read: nothing of what it declares runs.
    plat::ResultSet schema = db.executeQuery(QStringLiteral("SELECT type, name, sql FROM sqlite_master"));
    // An empty schema, as in a new file, passes; the first foreign entry or differing text ends
    // the scan with its reason.
    while (schema.next()) {
        const QString type = schema.stringForColumnIndex(0);
        const QString name = schema.stringForColumnIndex(1);
        const bool ours = type == QLatin1String("table") && (name == kFootRecord || name == kOldRecord);
        if (!ours)
            return QStringLiteral("holds the %1 \"%2\", which the store never makes").arg(type, name);
        if (schema.stringForColumnIndex(2) != tableSql(name))
            return QStringLiteral("has a table \"%1\" made otherwise than the store makes it").arg(name);
    }
    // Checked after the loop so that a schema that cannot be read is not taken for an empty one.
    if (db.hadError())
        return QStringLiteral("has a schema that cannot be read (%1)").arg(db.lastErrorMessage());
    return {};
}

void DataBase::letGo(const QString &why)
{
    // The path is taken before reset(), since the queue holds it.
    const QString path = dbQueue_->path();
    dbQueue_.reset(); // closes the file
    QString outcome = QStringLiteral("- it cannot be set aside");
    // Example: "store.db" moves to "store.db.let-go" and the same path is opened again, now free,
    // giving a new file with empty tables.
    if (const QString aside = setAside(path); !aside.isNull()) {
        outcome = QStringLiteral("- set aside as %1").arg(aside);
        const QString altered = openFile(path);
        // A new file that is found altered as well is not used, and the store stays closed.
        if (!altered.isNull()) {
            dbQueue_.reset();
            outcome += QStringLiteral(", but the new file %1").arg(altered);
        }
    }
    outcome += dbQueue_ ? QStringLiteral("; a new store starts") : QStringLiteral(", so the store is closed for this run");
    qWarning().noquote() << "DataBase:" << path << why << outcome;
}

QString DataBase::setAside(const QString &path)
{
    // n = 0 tries "x.db.let-go", then "x.db.let-go.1" up to ".999"; names that anything occupies
    // are skipped, never overwritten.
    const QString first = path + QString(kLetGoSuffix);
    for (int n = 0; n < kMostSetAside; ++n) {
        const QString aside = n == 0 ? first : first + QLatin1Char('.') + QString::number(n);
        if (occupied(aside))
            continue;
        // If the file itself cannot move, nothing else is touched and the null keeps it in place;
        // letGo() then leaves the store closed.
        if (!QFile::rename(path, aside))
            return {};
        for (const char *companion : kCompanions) {
            const QString from = path + QLatin1String(companion);
            // The empty suffix is the file itself, already moved. A journal that cannot follow it
            // is removed, so the new file at `path` does not pick up a stale journal.
            if (*companion && QFile::exists(from) && !QFile::rename(from, aside + QLatin1String(companion)))
                QFile::remove(from);
        }
        return aside;
    }
    return {};
}

bool DataBase::insertMsg(const DataItem &item, const QString &tableName)
{
    const Table *table = knownTable(tableName);
    if (!table || !opened())
        return false;
    // Values are bounded before binding, and bound() keeps nulls, so an id or link over its bound
    // is stored as NULL.
    const DataItem row = kept(item, *table);
    QVariantList values;
    for (const Column &c : kColumns)
        values << bound((row.*c.get)());
    return update(QStringLiteral("INSERT INTO %1 VALUES (?,?,?,?)").arg(table->name), values, "插入成功", "插入失败");
}

bool DataBase::update(const QString &sql, const QVariantList &arguments, const char *success, const char *failure)
{
    bool ok = false;
    bool ranAway = false;
    // Runs while the caller waits; callers have checked opened(), so dbQueue_ is set here.
    dbQueue_->inDatabase([&](plat::Database &db) {
        db.open();
        ok = db.executeUpdate(sql, arguments);
        // A statement stopped by the time bound is not logged as an ordinary failure; letGo() logs
        // it after the callback returns, since letGo() replaces the queue.
        ranAway = !ok && db.ranOverTimeLimit();
        if (!ranAway)
            log(ok, success, failure);
        db.close();
    });
    if (ranAway)
        letGo(QString::fromLatin1(kRanAway));
    return ok;
}

QList<DataItem> DataBase::selecetItem(const DataItem *, const QString &tableName)
{
    QList<DataItem> items;
    const Table *table = knownTable(tableName);
    if (!table || !opened())
        return items;
    // Each value is read no longer than its bound allows (substr counts characters, each one or
    // two UTF-16 units), then bounded as a written one is. rowid keeps the order of insertion.
    QStringList columns{QStringLiteral("rowid")};
    QVariantList lengths;
    for (const Column &c : kColumns) {
        columns << QStringLiteral("substr(%1, 1, ?)").arg(QString::fromLatin1(c.name));
        // One more than the bound, so a value just over it still reads as over and bounded() cuts
        // or drops it, while a huge value is never read whole.
        lengths << StoredValue::maxLength(c.kind) + 1;
    }
    const QString rowsAfter = QStringLiteral("SELECT %1 FROM %2 WHERE rowid > ? ORDER BY rowid")
                                  .arg(columns.join(QStringLiteral(", ")), table->name);
    const QString nextRow = QStringLiteral("SELECT rowid FROM %1 WHERE rowid > ? ORDER BY rowid LIMIT 1").arg(table->name);
    const QByteArray where = table->name.toUtf8();
    bool ranAway = false;
    int tooBig = 0;
    dbQueue_->inDatabase([&](plat::Database &db) {
        if (!db.open())
            return;
        // Starting below every rowid, the first query reads the whole table; each later one
        // resumes after the last row read.
        long long after = std::numeric_limits<long long>::min();
        for (;;) {
            plat::ResultSet rows = db.executeQuery(rowsAfter, QVariantList(lengths) << after);
            while (rows.next()) {
                after = rows.longLongForColumnIndex(0);
                DataItem item;
                for (int i = 0; i < int(std::size(kColumns)); ++i) {
                    const Column &c = kColumns[i];
                    (item.*c.set)(StoredValue::bounded(rows.stringForColumnIndex(i + 1), c.kind, where.constData(), c.name));
                }
                items.append(item);
            }
            rows.close();
            // When the size limit did not trip, the loop has read every row.
            if (!db.ranOverValueSizeLimit())
                break;
            // The next row holds a value past kMaxValueBytes, which the store never writes: it is
            // passed over unread, and the rows after it are read on.
            plat::ResultSet next = db.executeQuery(nextRow, {after});
            if (!next.next())
                break;
            after = next.longLongForColumnIndex(0);
            ++tooBig;
        }
        ranAway = db.ranOverTimeLimit();
        db.close();
    });
    if (tooBig > 0)
        qWarning("%s: %d rows with a value over %d bytes not read", where.constData(), tooBig, kMaxValueBytes);
    if (ranAway) {
        // Rows read before a runaway statement are dropped, so the caller gets all rows or none.
        items.clear();
        letGo(QString::fromLatin1(kRanAway));
    }
    return items;
}

bool DataBase::deleteAllTableName(const QString &tableName)
{
    const Table *table = knownTable(tableName);
    if (!table || !opened())
        return false;
    return update(QStringLiteral("DELETE FROM %1").arg(table->name), {}, "删除成功", "删除失败");
}

bool DataBase::deleteItem(const DataItem &item, const QString &tableName)
{
    const Table *table = knownTable(tableName);
    if (!table || !opened())
        return false;
    const QString key = (kept(item, *table).*table->key)();
    // Example: a FootRecord detail of 300 units is over the 256 bound and kept() makes it null; no
    // stored row can hold it, so this returns true without a statement. An OldRecord title is a
    // name and is cut, not nulled, so it matches the row inserted with the same cut.
    if (key.isNull() && !(item.*table->key)().isNull())
        return true; // a key over its bound is in no row
    // IS also matches NULL, so an item with no key removes the rows whose key is NULL.
    return update(QStringLiteral("DELETE FROM %1 WHERE %2 IS ?").arg(table->name, table->keyColumn), {bound(key)},
                  "删除成功", "删除失败");
}

bool DataBase::upDataItem(const DataItem &item, const QString &tableName)
{
    const Table *table = knownTable(tableName);
    if (!table || !opened())
        return false;
    const DataItem row = kept(item, *table);
    const QString key = (row.*table->key)();
    if (key.isNull() && !(item.*table->key)().isNull())
        return true; // a key over its bound is in no row
    // The key column stays; the other three take the item's values.
    QStringList assignments;
    QVariantList bindings;
    for (const Column &c : kColumns) {
        if (QLatin1String(c.name) == table->keyColumn)
            continue;
        assignments << QString::fromLatin1(c.name) + QStringLiteral(" = ?");
        bindings << bound((row.*c.get)());
    }
    bindings << bound(key);
    // For FootRecord this builds "UPDATE FootRecord SET TITLE = ?, IMGURL = ?, TYPE = ? WHERE
    // DETAIL IS ?", with the key bound last to match.
    return update(QStringLiteral("UPDATE %1 SET %2 WHERE %3 IS ?")
                      .arg(table->name, assignments.join(QStringLiteral(", ")), table->keyColumn),
                  bindings, "修改成功", "修改失败");
}
