/*
 * Reads the shipped city table through a read-only SQLite database and caches the results in
 * memory. cityData() is the only reader of the whole table: it keeps level "2" rows and stores
 * them in cityData_. The grouping, hot-city, name-lookup and search methods all derive from that
 * list, so between them they query the table at most once per instance. Only
 * getCountryListByCityCode queries on every call. The set methods replace a cache outright, so
 * later reads return the given lists without the file.
 */
#include "store/CityDataBase.h"

#include "platform/core/AppFolders.h"
#include "platform/sqlite/Database.h"

#include <QDebug>
#include <QFileInfo>

namespace {

// Maps one row by column name, so column order does not matter; firstCode goes to codeing and
// secondCode to secondcodeing.
CityDataItem itemFromRow(const plat::ResultSet &row)
{
    CityDataItem item;
    item.setCityName(row.stringForColumn(QStringLiteral("cityname")));
    item.setCodeing(row.stringForColumn(QStringLiteral("firstCode")));
    item.setCityLevel(row.stringForColumn(QStringLiteral("regionLevel")));
    item.setSecondcodeing(row.stringForColumn(QStringLiteral("secondCode")));
    item.setFirstAlp(row.stringForColumn(QStringLiteral("firstAlp")));
    item.setPinyin(row.stringForColumn(QStringLiteral("pinyin")));
    return item;
}

} // namespace

const QStringList &CityDataBase::hotCityNames()
{
    static const QStringList names{"北京", "上海", "广州", "深圳", "武汉", "天津",
                                   "南京", "西安", "杭州", "成都", "重庆", "济南"};
    return names;
}

CityDataBase &CityDataBase::sharedDataBase()
{
    // Both live for the whole run; the empty one stands in while the resource is missing.
    static std::unique_ptr<CityDataBase> &shared = *new std::unique_ptr<CityDataBase>;
    static CityDataBase &empty = *new CityDataBase;
    if (!shared)
        shared = initWithBundle();
    // The fallback has no db_, so its reads return empty lists and cache nothing.
    return shared ? *shared : empty;
}

std::unique_ptr<CityDataBase> CityDataBase::initWithBundle()
{
    return initWithPath(plat::AppFolders::resourcePath(QStringLiteral("cityData.db")));
}

std::unique_ptr<CityDataBase> CityDataBase::initWithPath(const QString &path)
{
    // Checks for a regular file first, so a directory or a missing path gives nullptr.
    if (!QFileInfo(path).isFile())
        return nullptr;
    auto base = std::make_unique<CityDataBase>();
    base->db_ = std::make_unique<plat::Database>(path);
    // A failed open is only logged; the instance is still returned with db_ set.
    if (!base->db_->open(plat::Database::OpenMode::ReadOnly))
        qWarning().noquote() << "CityDataBase: cannot open" << path << base->db_->lastErrorMessage();
    return base;
}

CityDataBase::CityDataBase() = default;
CityDataBase::~CityDataBase() = default;

QList<CityDataItem> CityDataBase::cityData()
{
    if (cityData_)
        return *cityData_;
    // Without a database, the result is empty and is not cached.
    if (!db_)
        return {};
    QList<CityDataItem> cities;
    plat::ResultSet rows = db_->executeQuery(QStringLiteral("SELECT * FROM cityData"));
    // An invalid result is only logged; whatever the loop then collects, possibly nothing, is
    // cached.
    if (!rows.isValid())
        qWarning().noquote() << "CityDataBase:" << db_->lastErrorMessage();
    while (rows.next()) {
        CityDataItem item = itemFromRow(rows);
        // The level is compared as the string "2", not as a number.
        if (item.cityLevel() == QLatin1String("2"))
            cities.append(item);
    }
    cityData_ = cities;
    return cities;
}

QList<QList<CityDataItem>> CityDataBase::cityDataGroupByPinyin()
{
    if (groups_)
        return *groups_;
    const QList<CityDataItem> cities = cityData();
    QList<QList<CityDataItem>> groups;
    // Makes one pass over the list per letter; startsWith is case-sensitive, so a pinyin that
    // begins with an uppercase letter or a non-letter lands in no group, and each city lands in at
    // most one group.
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        QList<CityDataItem> group;
        for (const CityDataItem &city : cities)
            if (city.pinyin().startsWith(QLatin1Char(letter)))
                group.append(city);
        if (!group.isEmpty())
            groups.append(group);
    }
    // Cached only with a database, so the empty fallback recomputes on every call.
    if (db_)
        groups_ = groups;
    return groups;
}

QList<CityDataItem> CityDataBase::hotCityData()
{
    if (hotCities_)
        return *hotCities_;
    QList<CityDataItem> hot;
    for (const CityDataItem &city : cityData())
        if (hotCityNames().contains(city.cityName()))
            hot.append(city);
    if (db_)
        hotCities_ = hot;
    return hot;
}

bool CityDataBase::isPrefix(const QString &prefix, const QString &text)
{
    // An empty prefix never matches, which is why an empty search text finds nothing.
    return !prefix.isEmpty() && text.startsWith(prefix);
}

std::optional<CityDataItem> CityDataBase::getCityDataByCityName(const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    for (const CityDataItem &city : cityData())
        if (isPrefix(name, city.cityName()) || isPrefix(city.cityName(), name))
            return city;
    return std::nullopt;
}

QList<CityDataItem> CityDataBase::getCountryListByCityCode(const QString &code)
{
    QList<CityDataItem> rows;
    if (!db_)
        return rows;
    plat::ResultSet result = db_->executeQuery(
        QStringLiteral("SELECT * FROM cityData WHERE firstCode = ? OR secondCode = ?"), {code, code});
    while (result.next())
        rows.append(itemFromRow(result));
    return rows;
}

QList<CityDataItem> CityDataBase::searchCityData(const QString &text)
{
    // Only the search text is lowered; pinyin is compared case-sensitively, so a match needs the
    // stored pinyin in lower case.
    const QString key = text.toLower();
    QList<CityDataItem> found;
    for (const CityDataItem &city : cityData())
        if (isPrefix(key, city.pinyin()) || isPrefix(key, city.cityName()))
            found.append(city);
    return found;
}

// Each setter replaces one cache independently, so the flat list, the groups and the hot cities
// can disagree.
void CityDataBase::setCityData(const QList<CityDataItem> &items) { cityData_ = items; }
void CityDataBase::setCityDataGroupByPinyin(const QList<QList<CityDataItem>> &groups) { groups_ = groups; }
void CityDataBase::setHotCityData(const QList<CityDataItem> &items) { hotCities_ = items; }
