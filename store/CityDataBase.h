#pragma once

#include "store/CityDataItem.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace plat {
class Database;
}

// The read-only city list shipped as the resource cityData.db (table cityData). The cities
// (regionLevel "2") are read once, in table order, and served as a flat list, as groups by the
// first letter of their pinyin and as the hot cities; later calls never touch the file.
// Main thread only.
class CityDataBase {
public:
    // The twelve hot city names.
    static const QStringList &hotCityNames();

    // The shared list. When the resource is missing the list is empty and the next call tries to
    // open it again.
    static CityDataBase &sharedDataBase();
    // A list over the shipped resource; nothing when it is missing.
    static std::unique_ptr<CityDataBase> initWithBundle();
    // A list over another city database file; nothing when it does not exist.
    static std::unique_ptr<CityDataBase> initWithPath(const QString &path);

    CityDataBase();
    ~CityDataBase();
    CityDataBase(const CityDataBase &) = delete;
    CityDataBase &operator=(const CityDataBase &) = delete;

    // The cities, in table order. A failed read gives an empty list, kept as the result.
    QList<CityDataItem> cityData();
    // The non-empty groups of cities whose pinyin begins with "a", "b", ... "z", in that order.
    QList<QList<CityDataItem>> cityDataGroupByPinyin();
    // The hot cities present in the table, in table order.
    QList<CityDataItem> hotCityData();
    // The first city whose name begins with `name` or with which `name` begins ("济南市" finds
    // "济南", "济" the first city beginning with 济); nothing for an empty name.
    std::optional<CityDataItem> getCityDataByCityName(const QString &name);
    // Every row of any level whose firstCode or secondCode is `code` (a city and its districts).
    // Read each time, the code bound.
    QList<CityDataItem> getCountryListByCityCode(const QString &code);

    // The cities that a typed search text finds: the text in lower case is a prefix of the
    // pinyin or of the name ("jin" and "Jin" find 济南, "济" too); empty text finds nothing.
    QList<CityDataItem> searchCityData(const QString &text);

    void setCityData(const QList<CityDataItem> &items);
    void setCityDataGroupByPinyin(const QList<QList<CityDataItem>> &groups);
    void setHotCityData(const QList<CityDataItem> &items);
    plat::Database *db() const { return db_.get(); }

private:
    static bool isPrefix(const QString &prefix, const QString &text);

    std::unique_ptr<plat::Database> db_;
    std::optional<QList<CityDataItem>> cityData_;
    std::optional<QList<QList<CityDataItem>>> groups_;
    std::optional<QList<CityDataItem>> hotCities_;
};
