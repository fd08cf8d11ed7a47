#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

struct sqlite3_stmt;

namespace plat {

class Database;

// The rows of a query, read one at a time: call next() before reading the first row. Columns
// are read by index (from 0) or by name (ignoring case). A result set is finalised when the
// last copy goes or its database closes; after that next() is false.
class ResultSet {
public:
    ResultSet() = default;

    bool next();
    void close();
    bool isValid() const; // the query was prepared and is not closed

    int columnCount() const;
    QString columnName(int index) const;
    int columnIndexForName(const QString &name) const; // -1 when there is none

    bool columnIsNull(int index) const;
    bool columnIsNull(const QString &name) const;
    // Text of a column; a null QString for NULL or a missing column.
    QString stringForColumnIndex(int index) const;
    QString stringForColumn(const QString &name) const;
    int intForColumnIndex(int index) const;
    int intForColumn(const QString &name) const;
    long long longLongForColumnIndex(int index) const;
    long long longLongForColumn(const QString &name) const;
    double doubleForColumnIndex(int index) const;
    double doubleForColumn(const QString &name) const;
    QByteArray dataForColumnIndex(int index) const;
    QByteArray dataForColumn(const QString &name) const;

    // The statement, shared with the database that tracks it.
    struct Statement {
        sqlite3_stmt *stmt = nullptr;
        Database *owner = nullptr; // told of step errors; cleared when it closes
        bool onRow = false;
        ~Statement();
        void finalize();
    };

private:
    friend class Database;
    explicit ResultSet(std::shared_ptr<Statement> statement) : statement_(std::move(statement)) {}
    sqlite3_stmt *row(int index) const; // the statement when it is on a row and index is valid

    std::shared_ptr<Statement> statement_;
    mutable QHash<QString, int> columns_; // lower-case name to index
};

} // namespace plat
