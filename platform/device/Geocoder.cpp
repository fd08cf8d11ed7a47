/*
 * Answers place lookups from an in-memory table of coded city points, with no network. The table
 * is built lazily and shared by every geocoder, and each request keeps its own pointer to it, so a
 * later setCityTable or resetCityTable does not change a request already queued. run wraps a
 * lookup and its completion in a Request and queues the lookup on the main loop; the Request lets
 * only the first of a result or a cancellation reach the completion. Codes are read by prefix: the
 * first two digits give the province and the first four give the city.
 */
#include "platform/device/Geocoder.h"

#include "platform/core/AppFolders.h"
#include "platform/core/Dispatch.h"
#include "platform/device/BuiltInCities.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace plat {

namespace {
constexpr double kMaxCityDistance = 300000; // metres

CityTable &sharedTable()
{
    static CityTable table;
    return table;
}

const QStringList &citySuffixes()
{
    // Longer suffixes come before their own endings, so a name ending in the three-character
    // suffix loses all of it rather than only its last character.
    static const QStringList suffixes{QStringLiteral("自治州"), QStringLiteral("地区"), QStringLiteral("市"),
                                      QStringLiteral("州"), QStringLiteral("盟"), QStringLiteral("区"),
                                      QStringLiteral("县"), QStringLiteral("省")};
    return suffixes;
}

// The name without its administrative suffix, when something of two characters or more remains.
QString baseName(const QString &name)
{
    // A three-character name ending in a one-character suffix is cut to two characters, but a
    // two-character one keeps its suffix, so no name shrinks to a single character.
    for (const QString &suffix : citySuffixes())
        if (name.endsWith(suffix) && name.size() - suffix.size() >= 2)
            return name.left(name.size() - suffix.size());
    return name;
}

const CityPoint *findByCode(const std::vector<CityPoint> &points, const QString &code, int level)
{
    for (const auto &p : points)
        if (p.code == code && p.level == level)
            return &p;
    return nullptr;
}

Placemark placemarkFor(const std::vector<CityPoint> &points, const CityPoint &city, const CityPoint *district,
                       const LocationCoordinate2D &at)
{
    Placemark pm;
    pm.country = QStringLiteral("中国");
    pm.ISOcountryCode = QStringLiteral("CN");
    pm.locality = Geocoder::localityName(city.name);
    if (district)
        pm.subLocality = district->name;
    // The province is looked up only for six-character codes, with the last four digits zeroed at
    // level 1: city 370100 gives province 370000.
    if (city.code.size() == 6) {
        const CityPoint *province = findByCode(points, city.code.left(2) + QStringLiteral("0000"), 1);
        pm.administrativeArea = province ? province->name : QString();
    }
    pm.name = district ? district->name : pm.locality;
    // This is the coordinate passed in, so reverse results carry the queried point and forward
    // results carry the district's or city's own point.
    pm.location = Location(at);
    return pm;
}

bool inCity(const CityPoint &district, const CityPoint &city)
{
    // The same first four digits mean the same city, so 370102 lies in 370100.
    return district.code.size() == 6 && city.code.size() == 6 && district.code.left(4) == city.code.left(4);
}

// How much of `address` the place's name covers (its full or base name), 0 when not named.
int matchLength(const QString &address, const CityPoint &p)
{
    // The full name is tried first, so it outscores the shorter base name; an address that
    // contains only the base of a three-character city name scores 2.
    if (address.contains(p.name))
        return int(p.name.size());
    const QString base = baseName(p.name);
    return address.contains(base) ? int(base.size()) : 0;
}
} // namespace

struct Geocoder::Request {
    Completion completion;
    bool finished = false;

    // Runs the completion at most once, and moving it out also releases whatever the completion
    // captured.
    void finish(const std::vector<Placemark> &placemarks, const DeviceError &error)
    {
        if (finished)
            return;
        finished = true;
        auto done = std::move(completion);
        if (done)
            done(placemarks, error);
    }
};

QString Geocoder::localityName(const QString &cityName)
{
    for (const QString &suffix : citySuffixes())
        if (cityName.endsWith(suffix))
            return cityName;
    return cityName.isEmpty() ? cityName : cityName + QStringLiteral("市");
}

void Geocoder::setCityTable(std::vector<CityPoint> points)
{
    sharedTable() = std::make_shared<const std::vector<CityPoint>>(std::move(points));
}

void Geocoder::resetCityTable() { sharedTable().reset(); }

CityTable Geocoder::cityTable()
{
    // Loaded only when no table is held; callers get a shared pointer, so a table already handed
    // out stays alive after resetCityTable.
    if (!sharedTable()) {
        // A resources folder with a city database of its own is read; otherwise the shipped table,
        // built in.
        const QString own = AppFolders::resources() + QStringLiteral("/cityData.db");
        if (QFileInfo::exists(own)) {
            sharedTable() = loadCityTable(own);
        } else {
            auto points = std::make_shared<std::vector<CityPoint>>();
            for (const BuiltInCity &city : builtInCities())
                points->push_back({city.code, city.name, city.level, {city.latitude, city.longitude}});
            sharedTable() = std::move(points);
        }
    }
    return sharedTable();
}

std::vector<Placemark> Geocoder::reversePlacemarks(const CityTable &table, const LocationCoordinate2D &c)
{
    if (!table || !LocationCoordinate2DIsValid(c))
        return {};
    const auto &points = *table;
    const CityPoint *city = nullptr;
    double best = std::numeric_limits<double>::max();
    // The nearest level-2 point wins, and on a tie the first one wins because the comparison is
    // strict; if the nearest is farther than kMaxCityDistance, there is no result.
    for (const auto &p : points) {
        if (p.level != 2)
            continue;
        const double d = distanceBetween(c, p.coordinate);
        if (d < best) {
            best = d;
            city = &p;
        }
    }
    if (!city || best > kMaxCityDistance)
        return {};
    // The district is the nearest level-3 point inside that city by code. It may stay null, and
    // then the placemark is named after the city.
    const CityPoint *district = nullptr;
    best = std::numeric_limits<double>::max();
    for (const auto &p : points) {
        if (p.level != 3 || !inCity(p, *city))
            continue;
        const double d = distanceBetween(c, p.coordinate);
        if (d < best) {
            best = d;
            district = &p;
        }
    }
    return {placemarkFor(points, *city, district, c)};
}

std::vector<Placemark> Geocoder::forwardPlacemarks(const CityTable &table, const QString &address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return {};
    // Coordinate text is tried before names; a point outside every city's range still yields one
    // placemark named with the text itself.
    if (auto c = parseCoordinate(text)) {
        auto found = reversePlacemarks(table, *c);
        if (found.empty()) {
            Placemark pm;
            pm.name = text;
            pm.location = Location(*c);
            found.push_back(pm);
        }
        return found;
    }
    if (!table)
        return {};
    const auto &points = *table;

    // The best-named city, then the best-named district within it; else districts anywhere.
    const CityPoint *city = nullptr;
    int cityMatch = 0;
    // Because the test is strictly greater, the first city among equally long matches is kept.
    for (const auto &p : points) {
        const int m = p.level == 2 ? matchLength(text, p) : 0;
        if (m > cityMatch) {
            cityMatch = m;
            city = &p;
        }
    }
    std::vector<const CityPoint *> districts;
    int districtMatch = 0;
    // Districts that tie the best match length are all kept, and a longer match discards the
    // earlier ones; when a city is named, only its own districts count.
    for (const auto &p : points) {
        if (p.level != 3 || (city && !inCity(p, *city)))
            continue;
        const int m = matchLength(text, p);
        if (m == 0 || m < districtMatch)
            continue;
        if (m > districtMatch)
            districts.clear();
        districtMatch = m;
        districts.push_back(&p);
    }

    std::vector<Placemark> result;
    // A district's city is its code with the last two digits zeroed, so 370102 gives 370100; a
    // district whose city is missing from the table is dropped.
    auto cityOf = [&points](const CityPoint &district) -> const CityPoint * {
        return findByCode(points, district.code.left(4) + QStringLiteral("00"), 2);
    };
    for (const CityPoint *d : districts) {
        const CityPoint *owner = city ? city : cityOf(*d);
        if (owner)
            result.push_back(placemarkFor(points, *owner, d, d->coordinate));
    }
    if (result.empty() && city)
        result.push_back(placemarkFor(points, *city, nullptr, city->coordinate));
    if (result.empty()) {
        // A province alone: its capital is the nearest city to its point.
        for (const auto &p : points)
            if (p.level == 1 && matchLength(text, p) > 0)
                return reversePlacemarks(table, p.coordinate);
    }
    return result;
}

void Geocoder::run(std::function<std::vector<Placemark>(const CityTable &)> lookup, Completion completion)
{
    // The new request replaces pending_ without finishing the previous one, which still completes
    // from its own queued task; only the latest request can be cancelled.
    auto request = std::make_shared<Request>();
    request->completion = std::move(completion);
    pending_ = request;
    CityTable table = cityTable();
    // The task holds the request, the table and the lookup, so it completes even after the
    // Geocoder is destroyed; a request cancelled before the task runs skips the lookup.
    dispatchMain([request, table = std::move(table), lookup = std::move(lookup)] {
        if (request->finished)
            return;
        const auto placemarks = lookup(table);
        DeviceError error;
        if (placemarks.empty())
            error = {kGeocoderErrorDomain, kGeocodeErrorFoundNoResult, QStringLiteral("找不到结果")};
        request->finish(placemarks, error);
    });
}

void Geocoder::reverseGeocodeLocation(const Location &location, Completion completion)
{
    const LocationCoordinate2D c = location.coordinate();
    run([c](const CityTable &table) { return reversePlacemarks(table, c); }, std::move(completion));
}

void Geocoder::geocodeAddressString(const QString &address, Completion completion)
{
    run([address](const CityTable &table) { return forwardPlacemarks(table, address); }, std::move(completion));
}

void Geocoder::cancelGeocode()
{
    // Moving pending_ out makes a second cancel do nothing and makes isGeocoding false.
    if (auto request = std::move(pending_))
        request->finish({}, {kGeocoderErrorDomain, kGeocodeErrorCanceled, QStringLiteral("已取消")});
}

// pending_ is kept after a normal finish, so the finished flag decides the answer.
bool Geocoder::isGeocoding() const { return pending_ && !pending_->finished; }

} // namespace plat
