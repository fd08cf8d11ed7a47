#include "platform/device/CityTable.h"

#include <QDebug>
#include <QFileInfo>

#include <sqlite3.h>

namespace plat {

namespace {
// Identifiers come from code, never from outside; quoted all the same.
QString quoted(const QString &identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString columnText(sqlite3_stmt *st, int i)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(st, i)).trimmed() : QString();
}

std::optional<double> columnNumber(sqlite3_stmt *st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, i);
    case SQLITE_TEXT: {
        bool ok = false;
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
    if (!QFileInfo(sqlitePath).isFile())
        return points;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(sqlitePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        qWarning() << "city table: cannot open" << sqlitePath << sqlite3_errmsg(db);
        sqlite3_close(db);
        return points;
    }
    const QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6")
                            .arg(quoted(columns.code), quoted(columns.name), quoted(columns.level),
                                 quoted(columns.latitude), quoted(columns.longitude), quoted(columns.table));
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        qWarning() << "city table:" << sqlite3_errmsg(db);
    } else {
        while (sqlite3_step(st) == SQLITE_ROW) {
            CityPoint p;
            p.code = columnText(st, 0);
            p.name = columnText(st, 1);
            bool ok = false;
            const int level = columnText(st, 2).toInt(&ok);
            p.level = ok ? level : 2;
            const auto lat = columnNumber(st, 3);
            const auto lon = columnNumber(st, 4);
            if (!lat || !lon || p.name.isEmpty())
                continue;
            p.coordinate = {*lat, *lon};
            if (LocationCoordinate2DIsValid(p.coordinate))
                points->push_back(std::move(p));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return points;
}

} // namespace plat
