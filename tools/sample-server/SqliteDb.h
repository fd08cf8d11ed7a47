#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

struct sqlite3;

namespace sample {

// The server's own small wrapper of the sqlite3 C API. Every value goes in through a bound
// "?" parameter; statements are prepared per call. The file is kept in write-ahead-log mode with
// every commit synced (journal_mode=WAL, synchronous=FULL).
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

    // One write transaction (BEGIN IMMEDIATE): the writes made while it lives are kept only when
    // commit() succeeds; otherwise they are rolled back when it goes.
    class Transaction {
    public:
        explicit Transaction(SqliteDb &db);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        bool commit();

    private:
        SqliteDb &db_;
        bool open_ = false;
    };

private:
    bool run(const QString &sql, const QVariantList &args, QList<QVariantMap> *rows);

    sqlite3 *db_ = nullptr;
    QString error_;
};

} // namespace sample
