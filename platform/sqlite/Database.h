#pragma once

#include "platform/sqlite/ResultSet.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

struct sqlite3;

namespace plat {

// One SQLite connection. Values always go to the "?" placeholders of a statement, bound by type:
// a null or invalid QVariant (a null QString too) binds NULL, integers and bools bind integers,
// floating numbers bind reals, QByteArray binds a blob, everything else binds its text as UTF-8.
// A connection is used by one thread at a time (DatabaseQueue serialises it).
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

    QString path_;
    sqlite3 *db_ = nullptr;
    int errorCode_ = 0;
    QString errorMessage_;
    std::vector<std::weak_ptr<ResultSet::Statement>> statements_;
};

} // namespace plat
