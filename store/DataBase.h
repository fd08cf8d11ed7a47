#pragma once

#include "store/DataItem.h"
#include "platform/core/StringConstant.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <chrono>
#include <memory>

namespace plat {
class Database;
class DatabaseQueue;
}

// The footprint and search-history store: one writable SQLite file in the documents folder with
// the tables "FootRecord" (cards the user opened) and "OldRecord" (keywords searched), rows kept
// in insertion order. Every call runs through a serial database queue while the caller waits,
// so its effect is visible on return. Values are always bound; only the two known table names
// are accepted (any other makes the call fail without touching the file).
//
// Before createTable() (or the first call after createTableOnFirstUse()) there is no queue:
// writes fail and reads give an empty list.
//
// Every value is bounded by its kind (StoredValue) when it is written and again when it is read
// back: the title (a card's title, a keyword) is a name, the picture path a link, the card id and
// the type plain values. An item's key for deleteItem() and upDataItem() is bounded the same way
// (a key that is not kept finds no row). A row holding a value over kMaxValueBytes, which the
// store never writes, is passed over unread (one log line a read).
//
// The file is the app's but may have been altered. The store makes its two tables and nothing
// else: a file holding anything else (a view, a trigger, an index, another table), or one of the
// two made otherwise (a generated column, a constraint, a default), is let go at its open, found
// from the schema's text alone before any statement could run what it declares; so is a file
// whose schema cannot be read. Each statement is bounded by kStatementTimeLimit
// (plat::Database::setStatementTimeLimit), so whatever runs away (a trigger added while the file
// is open) keeps the caller at most that long: the call fails (a read gives an empty list) and the
// file is let go. And no statement builds or reads a text over kMaxValueBytes
// (plat::Database::setValueSizeLimit).
//
// A file let go is set aside, renamed to its name followed by kLetGoSuffix, or by kLetGoSuffix and
// ".1", ".2"... up to kMostSetAside names: the first that nothing occupies (file, folder or link,
// the file's or one of its journals'), so that whatever holds a name, a file set aside before
// included, is left as it is. A new file with the two empty tables takes its place at once; this
// is logged in one line, with the name. The call that found the file altered at its open
// then runs on the new file; one stopped at the time bound fails, and the calls after it run on
// the new file. A file that cannot be set aside (or a new one that cannot be made) leaves the
// store closed for the run: every later call fails at once, as when the file cannot be opened.
class DataBase {
public:
    static constexpr plat::StringConstant kFootRecord = u"FootRecord";
    static constexpr plat::StringConstant kOldRecord = u"OldRecord";
    // Follows a file's name when the file is set aside.
    static constexpr plat::StringConstant kLetGoSuffix = u".let-go";
    // How many names a file let go may be set aside under (kLetGoSuffix, then ".1" to ".999").
    static constexpr int kMostSetAside = 1000;
    // Far above any statement of the store (well under a millisecond), a pause the user can bear once.
    static constexpr std::chrono::milliseconds kStatementTimeLimit{1000};
    // Far above the longest value the store keeps (a link of 4,096 UTF-16 units is at most 12 KB
    // of UTF-8) and above a row of four kept values.
    static constexpr int kMaxValueBytes = 64 * 1024;

    // The shared store, made on first use and kept for the whole run.
    static DataBase &sharedDataBase();

    DataBase();
    ~DataBase();
    DataBase(const DataBase &) = delete;
    DataBase &operator=(const DataBase &) = delete;

    // The full path of `name` in the documents folder.
    QString createDBPath(const QString &name) const;
    // Opens (creating when needed) the file `name` in the documents folder and both tables.
    // When the file cannot be opened there is no queue afterwards.
    void createTable(const QString &name);
    // The same, done by the first call that needs the store, so that a launch does not open the
    // file before its first frame. A file already open is let go at once.
    void createTableOnFirstUse(const QString &name);

    // Appends a row with the item's four values. False when it failed (logged).
    bool insertMsg(const DataItem &item, const QString &tableName);
    // Every row of the table, in insertion order. The first argument is not used (callers pass
    // nullptr); an unknown table or a store that is not open gives an empty list.
    QList<DataItem> selecetItem(const DataItem *item, const QString &tableName);
    // Removes every row of the table.
    bool deleteAllTableName(const QString &tableName);
    // Removes the rows of the given item: in "FootRecord" those with its detail (the card id),
    // in "OldRecord" those with its title (the keyword).
    bool deleteItem(const DataItem &item, const QString &tableName);
    // Writes the item's other values into its rows, found as deleteItem() finds them.
    bool upDataItem(const DataItem &item, const QString &tableName);

    std::shared_ptr<plat::DatabaseQueue> dbQueue() const { return dbQueue_; }

private:
    // One statement on the queue, its outcome logged with the two texts.
    bool update(const QString &sql, const QVariantList &arguments, const char *success, const char *failure);

    // Opens the file createTableOnFirstUse() named, if any; whether there is a queue.
    bool opened();
    // Opens the file at `path` and, unless it is altered, makes both tables; why it is altered,
    // or null (also when it cannot be opened: then there is no queue).
    QString openFile(const QString &path);
    // Why the file at its open is not as the store makes it; null when it is.
    static QString alteration(plat::Database &db);
    // Sets the open file aside and opens a new one in its place, logged in one line with `why`.
    void letGo(const QString &why);
    // Moves the file at `path` (and its journals) to the first free name beside it; that name, or
    // null when the file stays where it is.
    static QString setAside(const QString &path);

    std::shared_ptr<plat::DatabaseQueue> dbQueue_;
    QString pendingName_;
};
