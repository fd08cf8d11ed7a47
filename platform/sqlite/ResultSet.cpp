/*
 * Reads query rows through a shared Statement that wraps the sqlite3_stmt. next() steps it, and
 * the typed getters read the current row through row(). row() answers null unless the statement is
 * live, on a row, and the index is in range, so bad input yields 0, an empty array or a null
 * string. Name lookups go through a lower-case name cache built on first use. Reaching the end or
 * an error finalises the statement, after which every reader sees an invalid set.
 */
#include "platform/sqlite/ResultSet.h"

#include "platform/sqlite/Database.h"

#include "platform/sqlite/SqliteLibrary.h"

namespace plat {

ResultSet::Statement::~Statement() { finalize(); }

void ResultSet::Statement::finalize()
{
    if (stmt)
        sqlite::lib().finalize(stmt);
    // Clearing the handle, owner and onRow together makes every later read see a dead statement; a
    // repeated call does nothing more.
    stmt = nullptr;
    owner = nullptr;
    onRow = false;
}

bool ResultSet::next()
{
    if (!statement_ || !statement_->stmt)
        return false;
    const int rc = sqlite::lib().step(statement_->stmt);
    if (rc == SQLITE_ROW) {
        statement_->onRow = true;
        return true;
    }
    // Any step result other than a row or done is an error, reported to the database while it is
    // still attached. The statement is finalised either way, so next() stays false afterwards.
    if (rc != SQLITE_DONE && statement_->owner)
        statement_->owner->setError(rc, QString::fromUtf8(sqlite::lib().errmsg(statement_->owner->handle())));
    statement_->finalize();
    return false;
}

void ResultSet::close()
{
    if (statement_)
        statement_->finalize();
}

bool ResultSet::isValid() const { return statement_ && statement_->stmt; }

int ResultSet::columnCount() const
{
    return isValid() ? sqlite::lib().column_count(statement_->stmt) : 0;
}

QString ResultSet::columnName(int index) const
{
    if (index < 0 || index >= columnCount())
        return {};
    return QString::fromUtf8(sqlite::lib().column_name(statement_->stmt, index));
}

int ResultSet::columnIndexForName(const QString &name) const
{
    if (!isValid())
        return -1;
    // Built once, on the first lookup, from the live statement. QHash::insert replaces, so filling
    // from the last column down leaves the lowest index: columns id and ID map id to 0.
    if (columns_.isEmpty()) {
        const int count = columnCount();
        for (int i = count - 1; i >= 0; --i) // the first of equal names wins
            columns_.insert(columnName(i).toLower(), i);
    }
    // Names are lowered on both sides, so lookups ignore case. A missing name gives -1, which
    // every reader below treats as out of range.
    return columns_.value(name.toLower(), -1);
}

sqlite3_stmt *ResultSet::row(int index) const
{
    // onRow is false before the first next() and after finalize, so reading before stepping gives
    // null.
    if (!statement_ || !statement_->stmt || !statement_->onRow || index < 0 || index >= columnCount())
        return nullptr;
    return statement_->stmt;
}

bool ResultSet::columnIsNull(int index) const
{
    sqlite3_stmt *s = row(index);
    return !s || sqlite::lib().column_type(s, index) == SQLITE_NULL;
}

bool ResultSet::columnIsNull(const QString &name) const { return columnIsNull(columnIndexForName(name)); }

QString ResultSet::stringForColumnIndex(int index) const
{
    sqlite3_stmt *s = row(index);
    if (!s || sqlite::lib().column_type(s, index) == SQLITE_NULL)
        return QString();
    // The text is fetched before its byte count, the order SQLite advises, since column_text may
    // convert the value and change its length.
    const auto *text = reinterpret_cast<const char *>(sqlite::lib().column_text(s, index));
    const int bytes = sqlite::lib().column_bytes(s, index);
    if (!text)
        return QString();
    QString out = QString::fromUtf8(text, bytes);
    if (out.isNull())
        out = QLatin1String(""); // an empty text is a value, not NULL
    return out;
}

QString ResultSet::stringForColumn(const QString &name) const
{
    return stringForColumnIndex(columnIndexForName(name));
}

int ResultSet::intForColumnIndex(int index) const
{
    sqlite3_stmt *s = row(index);
    return s ? sqlite::lib().column_int(s, index) : 0;
}

int ResultSet::intForColumn(const QString &name) const { return intForColumnIndex(columnIndexForName(name)); }

long long ResultSet::longLongForColumnIndex(int index) const
{
    sqlite3_stmt *s = row(index);
    return s ? sqlite::lib().column_int64(s, index) : 0;
}

long long ResultSet::longLongForColumn(const QString &name) const
{
    return longLongForColumnIndex(columnIndexForName(name));
}

double ResultSet::doubleForColumnIndex(int index) const
{
    sqlite3_stmt *s = row(index);
    return s ? sqlite::lib().column_double(s, index) : 0.0;
}

double ResultSet::doubleForColumn(const QString &name) const
{
    return doubleForColumnIndex(columnIndexForName(name));
}

QByteArray ResultSet::dataForColumnIndex(int index) const
{
    sqlite3_stmt *s = row(index);
    if (!s || sqlite::lib().column_type(s, index) == SQLITE_NULL)
        return {};
    const void *blob = sqlite::lib().column_blob(s, index);
    const int bytes = sqlite::lib().column_bytes(s, index);
    // A zero-length blob comes back as a null pointer. QByteArray("") keeps it apart from the null
    // array returned for NULL.
    return blob ? QByteArray(static_cast<const char *>(blob), bytes) : QByteArray("");
}

QByteArray ResultSet::dataForColumn(const QString &name) const
{
    return dataForColumnIndex(columnIndexForName(name));
}

} // namespace plat
