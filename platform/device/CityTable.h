#pragma once

#include "platform/device/Location.h"

#include <QString>

#include <memory>
#include <vector>

namespace plat {

// A place of the city table that geocoding works from.
struct CityPoint {
    QString code;  // six digits: province "xx0000", city "xxxx00", district otherwise
    QString name;  // Chinese name as the table has it ("济南" or "济南市")
    int level = 2; // 1 province, 2 city, 3 district
    LocationCoordinate2D coordinate = kLocationCoordinate2DInvalid;
};

// Column names of the city database; the defaults match the shipped cityData.db.
struct CityTableColumns {
    QString table = QStringLiteral("cityData");
    QString code = QStringLiteral("firstCode");
    QString name = QStringLiteral("cityname");
    QString level = QStringLiteral("regionLevel");
    QString latitude = QStringLiteral("latitude");
    QString longitude = QStringLiteral("longitude");
};

using CityTable = std::shared_ptr<const std::vector<CityPoint>>;

// Reads the places with coordinates from an SQLite file, opened read-only. Rows without a valid
// coordinate or name are left out. A missing file, table or column gives an empty table.
CityTable loadCityTable(const QString &sqlitePath, const CityTableColumns &columns = {});

} // namespace plat
