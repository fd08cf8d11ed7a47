/*
 * Loads city points from an SQLite file through the loaded SQLite library. It builds one SELECT of
 * the five configured columns from the configured table, steps through the rows and keeps those
 * with a name and a valid coordinate. A missing file or library, or a failed open or prepare,
 * returns an empty table; the last two also log a warning.
 */
#include "platform/device/CityTable.h"

#include <QDebug>
#include <QFileInfo>

#include "platform/sqlite/SqliteLibrary.h"

namespace plat {

namespace {
// Identifiers come from code, never from outside; quoted all the same.
QString quoted(const QString &identifier)
{
    QString q = identifier;
    // Embedded quotes are doubled, so my"col becomes "my""col".
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString columnText(sqlite3_stmt *st, int i)
{
    const auto *text = reinterpret_cast<const char *>(sqlite::lib().column_text(st, i));
    // The length comes from column_bytes and the text is trimmed, so padded values match. A NULL
    // column gives an empty string.
    return text ? QString::fromUtf8(text, sqlite::lib().column_bytes(st, i)).trimmed() : QString();
}

std::optional<double> columnNumber(sqlite3_stmt *st, int i)
{
    switch (sqlite::lib().column_type(st, i)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite::lib().column_double(st, i);
    case SQLITE_TEXT: {
        bool ok = false;
        // Numeric text is accepted, so " 36.65 " gives 36.65. Any other text, NULL or blob gives
        // nothing, and the row is then skipped.
        const double v = columnText(st, i).toDouble(&ok);
        return ok ? std::optional<double>(v) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}
} // namespace

CityTable loadCityTable(const QString &sqlitePath, const CityTableColumns &columns)
{
    auto points = std::make_shared<std::vector<CityPoint>>();
    if (!QFileInfo(sqlitePath).isFile() || !sqlite::library())
        return points;
    sqlite3 *db = nullptr;
    if (sqlite::lib().open_v2(sqlitePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        qWarning() << "city table: cannot open" << sqlitePath << sqlite::lib().errmsg(db);
        // The handle is closed even on failure, because open_v2 may still hand back a handle.
        sqlite::lib().close(db);
        return points;
    }
    const QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6")
                            .arg(quoted(columns.code), quoted(columns.name), quoted(columns.level),
                                 quoted(columns.latitude), quoted(columns.longitude), quoted(columns.table));
    sqlite3_stmt *st = nullptr;
    if (sqlite::lib().prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        qWarning() << "city table:" << sqlite::lib().errmsg(db);
    } else {
        while (sqlite::lib().step(st) == SQLITE_ROW) {
            CityPoint p;
            p.code = columnText(st, 0);
            p.name = columnText(st, 1);
            bool ok = false;
            const int level = columnText(st, 2).toInt(&ok);
            // A level that is not an integer, such as an empty cell, falls back to 2.
            p.level = ok ? level : 2;
            const auto lat = columnNumber(st, 3);
            const auto lon = columnNumber(st, 4);
            if (!lat || !lon || p.name.isEmpty())
                continue;
            p.coordinate = {*lat, *lon};
            // Rows whose coordinate fails LocationCoordinate2DIsValid are dropped silently.
            if (LocationCoordinate2DIsValid(p.coordinate))
                points->push_back(std::move(p));
        }
    }
    // Both paths reach here, so the statement and the database are released whether or not prepare
    // succeeded.
    sqlite::lib().finalize(st);
    sqlite::lib().close(db);
    return points;
}

} // namespace plat
