#pragma once

#include "platform/sqlite/ResultSet.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <chrono>
#include <memory>
#include <vector>

struct sqlite3;

namespace plat {

// One SQLite connection. Values always go to the "?" placeholders of a statement, bound by type:
// a null or invalid QVariant (a null QString too) binds NULL, integers and bools bind integers,
// floating numbers bind reals, QByteArray binds a blob, everything else binds its text as UTF-8.
// A connection is used by one thread at a time (DatabaseQueue serialises it).
//
// Every connection is opened defensively, where the loaded library knows how: SQL cannot alter
// the schema's own tables (SQLITE_DBCONFIG_DEFENSIVE), and the file's triggers and views may call
// no function with side effects (trusted_schema off).
class Database {
public:
    enum class OpenMode { ReadOnly, ReadWriteCreate };

    explicit Database(const QString &path);
    ~Database(); // closes
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const QString &databasePath() const { return path_; }

    // Opening an open database does nothing and succeeds.
    bool open(OpenMode mode = OpenMode::ReadWriteCreate);
    // Finalises the result sets still open, then closes.
    bool close();
    bool isOpen() const { return db_ != nullptr; }

    // Bounds the time of each statement, for a file whose triggers or views could run away: once
    // `limit` has passed since the latest statement was prepared, the work under way is stopped
    // (checked every thousand steps of SQLite's machine, by the steady clock). It then fails as
    // interrupted (ranOverTimeLimit()) and a query's rows end there; what a statement stopped
    // midway changed is rolled back (one stopped as it finished may have made its changes).
    // Zero, the default, sets no bound. Kept across close() and open().
    void setStatementTimeLimit(std::chrono::milliseconds limit);
    bool ranOverTimeLimit() const;

    // Bounds the size in bytes of any text or blob a statement builds or reads (SQLite's length
    // limit, which also bounds a row and a bound value): a function building a longer one, or a
    // column holding one, fails the statement as too big (ranOverValueSizeLimit()) without
    // reading the value; a query's rows end there. Zero, the default, keeps SQLite's own bound
    // (a billion bytes). Kept across close() and open().
    void setValueSizeLimit(int bytes);
    bool ranOverValueSizeLimit() const;

    // A statement that returns no rows. False on failure (see lastErrorMessage).
    bool executeUpdate(const QString &sql, const QVariantList &values = {});
    // A query; an invalid, empty result set on failure.
    ResultSet executeQuery(const QString &sql, const QVariantList &values = {});

    bool beginTransaction();
    bool commit();
    bool rollback();
    bool inTransaction() const;

    QString lastErrorMessage() const;
    int lastErrorCode() const;
    bool hadError() const;
    long long lastInsertRowId() const;
    int changes() const;

    sqlite3 *handle() const { return db_; }

private:
    friend class ResultSet;
    std::shared_ptr<ResultSet::Statement> prepare(const QString &sql, const QVariantList &values);
    void setError(int code, const QString &message);
    void installTimeLimit();
    void installValueSizeLimit();

    QString path_;
    sqlite3 *db_ = nullptr;
    int errorCode_ = 0;
    QString errorMessage_;
    std::vector<std::weak_ptr<ResultSet::Statement>> statements_;
    std::chrono::milliseconds timeLimit_{0};
    std::chrono::steady_clock::time_point deadline_;
    int valueSizeLimit_ = 0;
    int defaultValueSizeLimit_ = 0; // the library's, read at the first open
};

} // namespace plat
