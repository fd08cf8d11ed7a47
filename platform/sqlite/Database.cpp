/*
 * Opens one SQLite connection through the loaded library (sqlite::lib()), prepares and binds
 * statements, and records each outcome in errorCode_ and errorMessage_ through setError.
 * executeUpdate runs a statement to its end, while executeQuery hands the prepared statement to a
 * ResultSet. Both go through prepare, which also restarts the time limit's deadline. statements_
 * holds weak references to the statements still alive, so close() can finalise them before closing
 * the handle. The time and size limits are stored whether or not the database is open: open()
 * installs them, and their setters install them at once when it is already open.
 */
#include "platform/sqlite/Database.h"

#include "platform/core/OwnFiles.h"
#include "platform/sqlite/SqliteLibrary.h"

#include <QFile>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

Database::Database(const QString &path) : path_(path) {}

Database::~Database() { close(); }

bool Database::open(OpenMode mode)
{
    // A second call keeps the existing connection and ignores `mode`, so a database opened
    // read-only stays read-only.
    if (db_)
        return true;
    if (!sqlite::library()) {
        setError(SQLITE_CANTOPEN, QStringLiteral("The SQLite library cannot be loaded."));
        return false;
    }
    // A database the app writes is never opened through a link.
    const int flags = mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY
                                                 : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
    // Only a writable on-disk file is made in advance; ":memory:" and the empty path name no file
    // for SQLite to create.
    if (mode != OpenMode::ReadOnly && !path_.isEmpty() && path_ != QLatin1String(":memory:")) {
        // Readable by its owner only, made so or made so again (SQLite writes it in place); SQLite
        // gives its journal files the database file's mode. O_EXCL makes nothing through a link.
        const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              S_IRUSR | S_IWUSR);
        // An existing file makes O_EXCL fail with nothing created, so keepOwnerOnly alone handles
        // its mode.
        if (fd >= 0)
            ::close(fd);
        keepOwnerOnly(path_);
    }
    sqlite3 *db = nullptr;
    const int rc = sqlite::lib().open_v2(path_.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite may return a handle even when opening fails; its message is more specific than
        // errstr(rc), and the handle still has to be closed.
        setError(rc, db ? QString::fromUtf8(sqlite::lib().errmsg(db)) : QString::fromUtf8(sqlite::lib().errstr(rc)));
        sqlite::lib().close(db);
        return false;
    }
    db_ = db;
    // A locked database is retried for up to 2000 ms before a statement fails as busy.
    sqlite::lib().busy_timeout(db_, 2000);
    // A library without these options answers an error and opens as before.
    sqlite::lib().db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite::lib().db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Limits set while the database was closed take effect here.
    installTimeLimit();
    installValueSizeLimit();
    setError(SQLITE_OK, {});
    return true;
}

bool Database::close()
{
    if (!db_)
        return true;
    // Statements still held by result sets are finalised first, because SQLite refuses to close a
    // connection that has live statements.
    for (auto &weak : statements_)
        if (auto statement = weak.lock())
            statement->finalize();
    statements_.clear();
    const int rc = sqlite::lib().close(db_);
    // db_ stays set on failure, so the handle is kept and close() can be called again.
    if (rc != SQLITE_OK) {
        setError(rc, QString::fromUtf8(sqlite::lib().errmsg(db_)));
        return false;
    }
    db_ = nullptr;
    return true;
}

void Database::setStatementTimeLimit(std::chrono::milliseconds limit)
{
    timeLimit_ = limit;
    installTimeLimit();
}

void Database::installTimeLimit()
{
    if (!db_)
        return;
    constexpr int kStepsBetweenChecks = 1000;
    // A limit of zero or less removes the handler, and with it any bound.
    if (timeLimit_.count() <= 0) {
        sqlite::lib().progress_handler(db_, 0, nullptr, nullptr);
        return;
    }
    // Every 1000 VM steps SQLite calls the handler with `this`, and a nonzero return interrupts
    // the statement. With a 500 ms limit, a statement prepared at time T stops at the first check
    // after T+500 ms.
    sqlite::lib().progress_handler(
        db_, kStepsBetweenChecks,
        [](void *self) -> int { return std::chrono::steady_clock::now() > static_cast<Database *>(self)->deadline_; },
        this);
}

bool Database::ranOverTimeLimit() const { return errorCode_ == SQLITE_INTERRUPT; }

void Database::setValueSizeLimit(int bytes)
{
    valueSizeLimit_ = bytes;
    installValueSizeLimit();
}

void Database::installValueSizeLimit()
{
    if (!db_)
        return;
    // Passing -1 reads the limit without changing it. The library's value is read only once, so
    // setValueSizeLimit(0) can restore it even after earlier calls have lowered it.
    if (defaultValueSizeLimit_ == 0)
        defaultValueSizeLimit_ = sqlite::lib().limit(db_, SQLITE_LIMIT_LENGTH, -1);
    sqlite::lib().limit(db_, SQLITE_LIMIT_LENGTH, valueSizeLimit_ > 0 ? valueSizeLimit_ : defaultValueSizeLimit_);
}

bool Database::ranOverValueSizeLimit() const { return errorCode_ == SQLITE_TOOBIG; }

void Database::setError(int code, const QString &message)
{
    errorCode_ = code;
    errorMessage_ = message;
}

std::shared_ptr<ResultSet::Statement> Database::prepare(const QString &sql, const QVariantList &values)
{
    if (!db_) {
        setError(SQLITE_MISUSE, QStringLiteral("The database is not open."));
        return nullptr;
    }
    const QByteArray text = sql.toUtf8();
    // The deadline is set before prepare_v2, so preparing counts too, and all later steps of the
    // result set share this one deadline.
    deadline_ = std::chrono::steady_clock::now() + timeLimit_;
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite::lib().prepare_v2(db_, text.constData(), int(text.size()), &stmt, nullptr);
    // For SQL that is empty or holds only a comment, prepare_v2 returns OK with no statement; that
    // case is reported as SQLITE_MISUSE.
    if (rc != SQLITE_OK || !stmt) {
        setError(rc == SQLITE_OK ? SQLITE_MISUSE : rc,
                 rc == SQLITE_OK ? QStringLiteral("Empty statement.") : QString::fromUtf8(sqlite::lib().errmsg(db_)));
        sqlite::lib().finalize(stmt);
        return nullptr;
    }
    auto statement = std::make_shared<ResultSet::Statement>();
    statement->stmt = stmt;
    statement->owner = this;

    const int expected = sqlite::lib().bind_parameter_count(stmt);
    // For example, "SELECT ?, ?" with one value fails as SQLITE_RANGE: "takes 2 values, 1 given".
    if (expected != values.size()) {
        setError(SQLITE_RANGE, QStringLiteral("The statement takes %1 values, %2 given.")
                                   .arg(expected)
                                   .arg(values.size()));
        return nullptr;
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values[i];
        // SQLite numbers its parameters from 1.
        const int at = i + 1;
        switch (v.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            rc = sqlite::lib().bind_null(stmt, at);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Char:
            rc = v.isNull() ? sqlite::lib().bind_null(stmt, at) : sqlite::lib().bind_int64(stmt, at, v.toLongLong());
            break;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            rc = sqlite::lib().bind_int64(stmt, at, sqlite3_int64(v.toULongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite::lib().bind_double(stmt, at, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            // An empty but non-null QByteArray binds a zero-length blob, not NULL.
            rc = bytes.isNull() ? sqlite::lib().bind_null(stmt, at)
                                : sqlite::lib().bind_blob64(stmt, at, bytes.constData(), sqlite3_uint64(bytes.size()),
                                                      SQLITE_TRANSIENT);
            break;
        }
        default: {
            // A null QString binds NULL (QVariant::isNull does not say so for it).
            if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull())) {
                rc = sqlite::lib().bind_null(stmt, at);
                break;
            }
            const QByteArray utf8 = v.toString().toUtf8();
            rc = sqlite::lib().bind_text64(stmt, at, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
            break;
        }
        }
        if (rc != SQLITE_OK) {
            setError(rc, QString::fromUtf8(sqlite::lib().errmsg(db_)));
            return nullptr;
        }
    }
    // Expired entries are dropped on each prepare, so the list only grows with the statements that
    // are still alive.
    std::erase_if(statements_, [](const auto &weak) { return weak.expired(); });
    statements_.push_back(statement);
    return statement;
}

bool Database::executeUpdate(const QString &sql, const QVariantList &values)
{
    auto statement = prepare(sql, values);
    if (!statement)
        return false;
    int rc = sqlite::lib().step(statement->stmt);
    while (rc == SQLITE_ROW) // a statement that returns rows anyway (a pragma): run it out
        rc = sqlite::lib().step(statement->stmt);
    // Any result other than SQLITE_DONE, including an interrupt from the time limit, fails the
    // update with SQLite's message.
    if (rc != SQLITE_DONE) {
        setError(rc, QString::fromUtf8(sqlite::lib().errmsg(db_)));
        statement->finalize();
        return false;
    }
    statement->finalize();
    setError(SQLITE_OK, {});
    return true;
}

ResultSet Database::executeQuery(const QString &sql, const QVariantList &values)
{
    auto statement = prepare(sql, values);
    if (!statement)
        return ResultSet();
    // A query's success clears any earlier error.
    setError(SQLITE_OK, {});
    return ResultSet(std::move(statement));
}

// EXCLUSIVE takes the write lock at BEGIN, so a conflict shows up here (after the busy timeout)
// rather than partway through the transaction.
bool Database::beginTransaction() { return executeUpdate(QStringLiteral("BEGIN EXCLUSIVE TRANSACTION")); }
bool Database::commit() { return executeUpdate(QStringLiteral("COMMIT TRANSACTION")); }
bool Database::rollback() { return executeUpdate(QStringLiteral("ROLLBACK TRANSACTION")); }
// SQLite's autocommit is off exactly while a BEGIN is open.
bool Database::inTransaction() const { return db_ && !sqlite::lib().get_autocommit(db_); }

QString Database::lastErrorMessage() const
{
    // The stored message is ignored whenever the code is SQLITE_OK.
    return errorCode_ == SQLITE_OK ? QStringLiteral("not an error") : errorMessage_;
}

int Database::lastErrorCode() const { return errorCode_; }
bool Database::hadError() const { return errorCode_ != SQLITE_OK; }
long long Database::lastInsertRowId() const { return db_ ? sqlite::lib().last_insert_rowid(db_) : 0; }
int Database::changes() const { return db_ ? sqlite::lib().changes(db_) : 0; }

} // namespace plat
