#pragma once

#include "platform/device/CityTable.h"
#include "platform/device/DeviceError.h"
#include "platform/device/Location.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace plat {

struct Placemark {
    QString name;               // the place's own name: the district, else the city
    QString locality;           // the city, as people write it ("济南市")
    QString subLocality;        // the district, when known
    QString administrativeArea; // the province
    QString country;
    QString ISOcountryCode;
    Location location;
};

// Geocoder error codes (domain kGeocoderErrorDomain).
inline constexpr int kGeocodeErrorFoundNoResult = 8;
inline constexpr int kGeocodeErrorCanceled = 10;

// Turns coordinates into places and back, from the city table alone (no network).
// Reverse: the nearest city within 300 km, with its province and nearest district.
// Forward: the district or city an address names (a district of the named city first), or a
// "lat,lon" text. Completions run on the main loop, never before the call returns, and run even
// when the geocoder itself has gone meanwhile (the request keeps what it needs).
class Geocoder {
public:
    using Completion = std::function<void(const std::vector<Placemark> &placemarks, const DeviceError &error)>;

    Geocoder() = default;
    ~Geocoder() = default;
    Geocoder(const Geocoder &) = delete;
    Geocoder &operator=(const Geocoder &) = delete;

    void reverseGeocodeLocation(const Location &location, Completion completion);
    void geocodeAddressString(const QString &address, Completion completion);
    // The pending request completes at once with kGeocodeErrorCanceled.
    void cancelGeocode();
    bool isGeocoding() const;

    // The table every geocoder uses. Until one is set, the resource cityData.db is read on
    // first use (see CityTable.h for its columns).
    static void setCityTable(std::vector<CityPoint> points);
    static void resetCityTable(); // read the resource again on next use
    static CityTable cityTable();

    // Synchronous forms of the two lookups (used by the requests above).
    static std::vector<Placemark> reversePlacemarks(const CityTable &table, const LocationCoordinate2D &c);
    static std::vector<Placemark> forwardPlacemarks(const CityTable &table, const QString &address);
    // A city name as a locality: "济南" → "济南市"; names with a suffix stay as they are.
    static QString localityName(const QString &cityName);

private:
    struct Request;
    void run(std::function<std::vector<Placemark>(const CityTable &)> lookup, Completion completion);
    std::shared_ptr<Request> pending_;
};

} // namespace plat
