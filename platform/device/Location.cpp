/*
 * Validates, parses and measures geographic coordinates, and builds position fixes from them;
 * distances use the haversine formula on a sphere of fixed radius.
 */
#include "platform/device/Location.h"

#include <QStringList>

#include <cmath>
#include <numbers>

namespace plat {

bool LocationCoordinate2DIsValid(const LocationCoordinate2D &c)
{
    // The bounds are inclusive, and NaN or infinity fails; kLocationCoordinate2DInvalid fails
    // because its latitude is below -90.
    return std::isfinite(c.latitude) && std::isfinite(c.longitude) && c.latitude >= -90.0 &&
           c.latitude <= 90.0 && c.longitude >= -180.0 && c.longitude <= 180.0;
}

LocationCoordinate2D LocationCoordinate2DMake(double latitude, double longitude) { return {latitude, longitude}; }

std::optional<LocationCoordinate2D> parseCoordinate(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // Exactly one comma is required, so "1,2,3" and "1 2" are both rejected.
    if (parts.size() != 2)
        return std::nullopt;
    bool okLat = false, okLon = false;
    const double lat = parts[0].trimmed().toDouble(&okLat);
    const double lon = parts[1].trimmed().toDouble(&okLon);
    const LocationCoordinate2D c{lat, lon};
    if (!okLat || !okLon || !LocationCoordinate2DIsValid(c))
        return std::nullopt;
    return c;
}

double distanceBetween(const LocationCoordinate2D &a, const LocationCoordinate2D &b)
{
    constexpr double earthRadius = 6371008.8;
    constexpr double rad = std::numbers::pi / 180.0;
    const double dLat = (b.latitude - a.latitude) * rad;
    const double dLon = (b.longitude - a.longitude) * rad;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.latitude * rad) * std::cos(b.latitude * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Clamping sqrt(h) to 1 keeps asin defined when rounding pushes the value just above 1. With
    // this radius, one degree of latitude comes to about 111195 m.
    return 2 * earthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

Location::Location(LocationCoordinate2D coordinate)
    : Location(coordinate, 0, 65, -1, QDateTime::currentDateTime())
{
}

// An invalid coordinate forces horizontal accuracy to -1 whatever was passed, so the negative
// value marks the fix as having no position.
Location::Location(LocationCoordinate2D coordinate, double altitude, double horizontalAccuracy,
                   double verticalAccuracy, QDateTime timestamp)
    : coordinate_(coordinate), altitude_(altitude),
      horizontalAccuracy_(LocationCoordinate2DIsValid(coordinate) ? horizontalAccuracy : -1),
      verticalAccuracy_(verticalAccuracy), timestamp_(std::move(timestamp))
{
}

double Location::distanceFromLocation(const Location &other) const
{
    return distanceBetween(coordinate_, other.coordinate_);
}

} // namespace plat
