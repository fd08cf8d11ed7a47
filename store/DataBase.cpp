#include "store/DataBase.h"

#include "platform/core/AppFolders.h"
#include "platform/sqlite/DatabaseQueue.h"

#include <QDebug>

#include <utility>

namespace {

// How the rows of one table are found for delete and update.
struct Table {
    QString name;
    QString keyColumn;
    QString (DataItem::*key)() const;
};

// The table that `name` names, or none. Only these names ever reach SQL text.
const Table *knownTable(const QString &name)
{
    static const Table tables[] = {
        {DataBase::kFootRecord, QStringLiteral("DETAIL"), &DataItem::detail},
        {DataBase::kOldRecord, QStringLiteral("TITLE"), &DataItem::title},
    };
    for (const Table &t : tables)
        if (name == t.name)
            return &t;
    qWarning().noquote() << "DataBase: unknown table" << name;
    return nullptr;
}

constexpr const char *kRanAway = "had a statement stopped at the store's time bound";

QVariant bound(const QString &value) { return value.isNull() ? QVariant() : QVariant(value); }

// Only failures are logged.
void log(bool ok, const char *, const char *failure)
{
    if (!ok)
        qWarning().noquote() << QString::fromUtf8(failure);
}

} // namespace

DataBase &DataBase::sharedDataBase()
{
    static DataBase *instance = new DataBase; // lives for the whole run
    return *instance;
}

DataBase::DataBase() = default;
DataBase::~DataBase() = default;

QString DataBase::createDBPath(const QString &name) const { return plat::AppFolders::documentPath(name); }

void DataBase::createTableOnFirstUse(const QString &name)
{
    dbQueue_.reset();
    pendingName_ = name;
}

bool DataBase::opened()
{
    if (!dbQueue_ && !pendingName_.isEmpty())
        createTable(std::exchange(pendingName_, QString()));
    return dbQueue_ != nullptr;
}

void DataBase::createTable(const QString &name)
{
    pendingName_.clear();
    dbQueue_ = plat::DatabaseQueue::databaseQueueWithPath(createDBPath(name));
    if (!dbQueue_) {
        qWarning().noquote() << "DataBase: cannot open" << createDBPath(name);
        return;
    }
    bool altered = false;
    dbQueue_->inDatabase([&](plat::Database &db) {
        db.setStatementTimeLimit(kStatementTimeLimit);
        // The store makes its two tables and nothing else: a view or a trigger is no part of it.
        plat::ResultSet made = db.executeQuery(
            QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('view', 'trigger')"));
        altered = made.next() && made.intForColumnIndex(0) > 0;
        made.close();
        for (const QString &table : {QString(kFootRecord), QString(kOldRecord)}) {
            const QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (TITLE TEXT,DETAIL TEXT,IMGURL TEXT,TYPE TEXT)")
                                    .arg(table);
            if (!altered && !db.executeUpdate(sql))
                qWarning().noquote() << "DataBase:" << db.lastErrorMessage();
        }
    });
    if (altered)
        letGo("holds a view or a trigger, which the store never makes");
}

void DataBase::letGo(const char *why)
{
    qWarning().noquote() << "DataBase:" << dbQueue_->path() << why << "- the store is closed for this run";
    dbQueue_.reset();
}

bool DataBase::insertMsg(const DataItem &item, const QString &tableName)
{
    const Table *table = knownTable(tableName);
    if (!table || !opened())
        return false;
    return update(QStringLiteral("INSERT INTO %1 VALUES (?,?,?,?)").arg(table->name),
                  {bound(item.title()), bound(item.detail()), bound(item.imgUrl()), bound(item.type())}, "插入成功",
                  "插入失败");
}

bool DataBase::update(const QString &sql, const QVariantList &arguments, const char *success, const char *failure)
{
    bool ok = false;
    bool ranAway = false;
    dbQueue_->inDatabase([&](plat::Database &db) {
        db.open();
        ok = db.executeUpdate(sql, arguments);
        ranAway = !ok && db.ranOverTimeLimit();
        if (!ranAway)
            log(ok, success, failure);
        db.close();
    });
    if (ranAway)
        letGo(kRanAway);
    return ok;
}

QList<DataItem> DataBase::selecetItem(const DataItem *, const QString &tableName)
{
    QList<DataItem> items;
    const Table *table = knownTable(tableName);
    if (!table || !opened())
        return items;
    bool ranAway = false;
    dbQueue_->inDatabase([&](plat::Database &db) {
        if (!db.open())
            return;
        // rowid keeps the order of insertion explicit.
        plat::ResultSet rows =
            db.executeQuery(QStringLiteral("SELECT TITLE, DETAIL, IMGURL, TYPE FROM %1 ORDER BY rowid").arg(table->name));
        while (rows.next())
            items.append(DataItem(rows.stringForColumn(QStringLiteral("TITLE")),
                                  rows.stringForColumn(QStringLiteral("DETAIL")),
                                  rows.stringForColumn(QStringLiteral("IMGURL")),
                                  rows.stringForColumn(QStringLiteral("TYPE"))));
        rows.close();
        ranAway = db.ranOverTimeLimit();
        db.close();
    });
    if (ranAway) {
        items.clear();
        letGo(kRanAway);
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
    return update(QStringLiteral("DELETE FROM %1 WHERE %2 IS ?").arg(table->name, table->keyColumn),
                  {bound((item.*table->key)())}, "删除成功", "删除失败");
}

bool DataBase::upDataItem(const DataItem &item, const QString &tableName)
{
    const Table *table = knownTable(tableName);
    if (!table || !opened())
        return false;
    // The key column stays; the other three take the item's values.
    QStringList columns{QStringLiteral("TITLE"), QStringLiteral("DETAIL"), QStringLiteral("IMGURL"),
                        QStringLiteral("TYPE")};
    const QVariantList values{bound(item.title()), bound(item.detail()), bound(item.imgUrl()), bound(item.type())};
    QStringList assignments;
    QVariantList bindings;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i] == table->keyColumn)
            continue;
        assignments << columns[i] + QStringLiteral(" = ?");
        bindings << values[i];
    }
    bindings << bound((item.*table->key)());
    return update(QStringLiteral("UPDATE %1 SET %2 WHERE %3 IS ?")
                      .arg(table->name, assignments.join(QStringLiteral(", ")), table->keyColumn),
                  bindings, "修改成功", "修改失败");
}
