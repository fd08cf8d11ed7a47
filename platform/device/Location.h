#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace plat {

// Degrees, latitude first.
struct LocationCoordinate2D {
    double latitude = 0;
    double longitude = 0;

    bool operator==(const LocationCoordinate2D &) const = default;
};

// The coordinate that stands for "no position".
inline constexpr LocationCoordinate2D kLocationCoordinate2DInvalid{-180.0, -180.0};
bool LocationCoordinate2DIsValid(const LocationCoordinate2D &c);
LocationCoordinate2D LocationCoordinate2DMake(double latitude, double longitude);

// Reads "lat,lon" (blanks allowed around either number); nothing for any other text or an
// out-of-range coordinate.
std::optional<LocationCoordinate2D> parseCoordinate(const QString &text);

// Metres between two coordinates on a sphere of the earth's mean radius.
double distanceBetween(const LocationCoordinate2D &a, const LocationCoordinate2D &b);

// One position fix.
class Location {
public:
    Location() = default;
    // A fix at `coordinate` taken now, 65 m accurate (a typical network fix).
    explicit Location(LocationCoordinate2D coordinate);
    Location(LocationCoordinate2D coordinate, double altitude, double horizontalAccuracy,
             double verticalAccuracy, QDateTime timestamp);
    Location(double latitude, double longitude) : Location(LocationCoordinate2DMake(latitude, longitude)) {}

    LocationCoordinate2D coordinate() const { return coordinate_; }
    double altitude() const { return altitude_; }
    // Metres; negative when the coordinate is not valid.
    double horizontalAccuracy() const { return horizontalAccuracy_; }
    double verticalAccuracy() const { return verticalAccuracy_; }
    QDateTime timestamp() const { return timestamp_; }

    double distanceFromLocation(const Location &other) const;

    bool operator==(const Location &) const = default;

private:
    LocationCoordinate2D coordinate_ = kLocationCoordinate2DInvalid;
    double altitude_ = 0;
    double horizontalAccuracy_ = -1;
    double verticalAccuracy_ = -1;
    QDateTime timestamp_;
};

} // namespace plat
