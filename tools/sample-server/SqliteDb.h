#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

struct sqlite3;

namespace sample {

// The server's own small wrapper of the sqlite3 C API. Every value goes in through a bound
// "?" parameter; statements are prepared per call.
class SqliteDb {
public:
    SqliteDb() = default;
    ~SqliteDb();
    SqliteDb(const SqliteDb &) = delete;
    SqliteDb &operator=(const SqliteDb &) = delete;

    bool open(const QString &path);
    bool isOpen() const { return db_ != nullptr; }

    // Runs one statement; false on any error (the message is in lastError()).
    bool exec(const QString &sql, const QVariantList &args = {});
    // Runs several statements without parameters (schema scripts).
    bool script(const QString &sql);
    // Rows of a query, each column by name; text, integers, reals and null keep their type.
    QList<QVariantMap> query(const QString &sql, const QVariantList &args = {});
    // First column of the first row, or an invalid value.
    QVariant scalar(const QString &sql, const QVariantList &args = {});

    qint64 lastInsertId() const;
    int changes() const;
    QString lastError() const { return error_; }

private:
    bool run(const QString &sql, const QVariantList &args, QList<QVariantMap> *rows);

    sqlite3 *db_ = nullptr;
    QString error_;
};

} // namespace sample
