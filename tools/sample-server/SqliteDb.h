#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <stdexcept>

struct sqlite3;

namespace sample {

// The server's own small wrapper of the sqlite3 C API. Every value goes in through a bound
// "?" parameter; statements are prepared per call. The file is kept in write-ahead-log mode with
// every commit synced (journal_mode=WAL, synchronous=FULL). A statement that needs the write lock
// while another connection holds it waits up to the busy timeout, then fails.
class SqliteDb {
public:
    static constexpr int kBusyTimeoutMs = 3000;

    // Thrown by a statement that fails inside inTransaction's work.
    struct Failure : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    SqliteDb() = default;
    ~SqliteDb();
    SqliteDb(const SqliteDb &) = delete;
    SqliteDb &operator=(const SqliteDb &) = delete;

    bool open(const QString &path);
    bool isOpen() const { return db_ != nullptr; }
    // The busy timeout of this connection (kBusyTimeoutMs unless set).
    void setBusyTimeout(int ms);

    // Runs one statement; false on any error (the message is in lastError()). exec, query and
    // scalar throw Failure instead while inTransaction's work runs.
    bool exec(const QString &sql, const QVariantList &args = {});
    // Runs several statements without parameters (schema scripts); never throws.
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
        // False when BEGIN failed (another writer held the database past the busy timeout).
        bool isOpen() const { return open_; }
        bool commit();

    private:
        SqliteDb &db_;
        bool open_ = false;
    };

    // Runs `work` in one Transaction. Every statement that fails while it runs throws Failure, which
    // ends it. True when it returned and its writes are committed; false, with all of them rolled
    // back, when the transaction could not begin, a statement failed or the commit failed.
    bool inTransaction(const std::function<void()> &work);

    // From now on a statement that writes fails unless a transaction is open: the writes of the
    // connection's users all go through transactions.
    void requireTransactions() { transactionsRequired_ = true; }

private:
    bool failed(const QString &message);
    bool run(const QString &sql, const QVariantList &args, QList<QVariantMap> *rows);

    sqlite3 *db_ = nullptr;
    QString error_;
    int throwing_ = 0;
    bool transactionsRequired_ = false;
};

} // namespace sample
