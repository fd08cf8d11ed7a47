/*
 * Wraps one sqlite3 connection. open makes the file owner-only, then switches on WAL and full
 * sync. exec, query and scalar all go through run, which prepares, binds and steps one statement
 * and turns rows into maps keyed by column name. Errors go through failed: it records the message
 * and returns false, or throws Failure while inTransaction's work runs, so the work stops at its
 * first failing statement. Transaction begins through script, which never throws and skips run's
 * check for writes outside a transaction, and it rolls back in its destructor unless commit
 * succeeded.
 */
#include "tools/sample-server/SqliteDb.h"

#include <QFile>
#include <QScopeGuard>

#include <sqlite3.h>

namespace sample {

SqliteDb::~SqliteDb()
{
    if (db_)
        sqlite3_close(db_);
}

bool SqliteDb::open(const QString &path)
{
    // Reopening closes the earlier handle first, so the object holds at most one connection.
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    // The state holds the passwords the protocol sends: readable by its owner only. The
    // journal files that SQLite makes take the database file's mode.
    {
        QFile file(path);
        const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
        // The file is made before SQLite opens it, so it has the narrow mode from the start;
        // setPermissions also narrows a file that already existed.
        if (!file.exists() && file.open(QIODevice::WriteOnly, ownerOnly))
            file.close();
        file.setPermissions(ownerOnly);
    }
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails; its message is read before
        // that handle is closed.
        error_ = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("cannot open");
        if (db_)
            sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // A commit is one append to the log, synced before the reply that reports it goes out: it
    // survives the process's death (which the log alone would give) and the machine's too.
    if (!script("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;")) {
        // If WAL or full sync cannot be set, the connection is closed rather than kept half set
        // up; error_ holds script's message.
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    return true;
}

void SqliteDb::setBusyTimeout(int ms)
{
    if (db_)
        sqlite3_busy_timeout(db_, ms);
}

// BEGIN IMMEDIATE counts as a statement that writes: it does not go through run(), which refuses
// those outside a transaction once asked to.
SqliteDb::Transaction::Transaction(SqliteDb &db) : db_(db), open_(db.script("BEGIN IMMEDIATE")) {}

SqliteDb::Transaction::~Transaction()
{
    if (open_)
        db_.exec("ROLLBACK");
}

bool SqliteDb::Transaction::commit()
{
    if (!open_)
        return false;
    // open_ is cleared before COMMIT, so the destructor never issues a second ROLLBACK; a failed
    // commit is rolled back here instead.
    open_ = false;
    if (db_.exec("COMMIT"))
        return true;
    db_.exec("ROLLBACK");
    return false;
}

bool SqliteDb::inTransaction(const std::function<void()> &work)
{
    Transaction transaction(*this);
    if (!transaction.isOpen())
        return false;
    {
        // The scope guard lowers throwing_ even when work throws, so statements run after
        // inTransaction returns report false again.
        ++throwing_;
        const auto stopThrowing = qScopeGuard([this] { --throwing_; });
        try {
            work();
        } catch (const Failure &) {
            // Only Failure is caught; any other exception still leaves through the guard, and the
            // Transaction's destructor rolls back.
            return false; // the transaction rolls back as it goes
        }
    }
    return transaction.commit();
}

bool SqliteDb::failed(const QString &message)
{
    error_ = message;
    if (throwing_ > 0)
        throw Failure(message.toStdString());
    return false;
}

bool SqliteDb::script(const QString &sql)
{
    if (!db_)
        return false;
    char *message = nullptr;
    // sqlite3_exec runs each statement of the text in turn and stops at the first error; the
    // message it allocates is freed below.
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        error_ = QString::fromUtf8(message ? message : "error");
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool SqliteDb::exec(const QString &sql, const QVariantList &args) { return run(sql, args, nullptr); }

QList<QVariantMap> SqliteDb::query(const QString &sql, const QVariantList &args)
{
    QList<QVariantMap> rows;
    run(sql, args, &rows);
    return rows;
}

QVariant SqliteDb::scalar(const QString &sql, const QVariantList &args)
{
    QList<QVariantMap> rows;
    if (!run(sql, args, &rows) || rows.isEmpty() || rows.first().isEmpty())
        return {};
    // QVariantMap keeps its keys sorted, so first() is the column whose name sorts first; for a
    // one-column select that is the only column.
    return rows.first().first();
}

qint64 SqliteDb::lastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }
int SqliteDb::changes() const { return db_ ? sqlite3_changes(db_) : 0; }

bool SqliteDb::run(const QString &sql, const QVariantList &args, QList<QVariantMap> *rows)
{
    if (!db_)
        return failed(QStringLiteral("not open"));
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        return failed(QString::fromUtf8(sqlite3_errmsg(db_)));
    // Autocommit mode means no transaction is open. Only statements that are not read-only are
    // refused there, so reads keep working.
    if (transactionsRequired_ && sqlite3_get_autocommit(db_) && !sqlite3_stmt_readonly(stmt)) {
        sqlite3_finalize(stmt);
        return failed(QStringLiteral("a write outside a transaction: ") + sql);
    }
    for (int i = 0; i < args.size(); ++i) {
        const QVariant &v = args.at(i);
        // SQLite numbers parameters from 1, so args[0] binds the first "?".
        const int index = i + 1;
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            sqlite3_bind_null(stmt, index);
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            sqlite3_bind_int64(stmt, index, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(stmt, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because b and s go out of scope before
            // the statement steps.
            sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // A null value of any type not listed above binds as SQL NULL, not as empty text.
            if (v.isNull()) {
                sqlite3_bind_null(stmt, index);
                break;
            }
            const QByteArray s = v.toString().toUtf8();
            sqlite3_bind_text(stmt, index, s.constData(), int(s.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // With no rows wanted, as for exec, the statement is still stepped to the end so its
        // writes happen.
        if (!rows)
            continue;
        QVariantMap row;
        const int n = sqlite3_column_count(stmt);
        for (int c = 0; c < n; ++c) {
            const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c));
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER: row.insert(name, qlonglong(sqlite3_column_int64(stmt, c))); break;
            case SQLITE_FLOAT: row.insert(name, sqlite3_column_double(stmt, c)); break;
            case SQLITE_NULL: row.insert(name, QVariant()); break;
            case SQLITE_BLOB:
                row.insert(name, QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, c)),
                                            sqlite3_column_bytes(stmt, c)));
                break;
            default:
                row.insert(name, QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                                   sqlite3_column_bytes(stmt, c)));
            }
        }
        rows->append(row);
    }
    // Any end but SQLITE_DONE (for example SQLITE_BUSY past the timeout) becomes the message, read
    // before finalize.
    const QString message = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_finalize(stmt);
    return message.isNull() || failed(message);
}

} // namespace sample
