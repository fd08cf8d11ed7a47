#pragma once

#include "platform/device/Location.h"

namespace plat {

// Degrees of latitude and longitude a region covers.
struct CoordinateSpan {
    double latitudeDelta = 0;
    double longitudeDelta = 0;
    bool operator==(const CoordinateSpan &) const = default;
};

// A region of the earth: its centre and its span.
struct CoordinateRegion {
    LocationCoordinate2D center;
    CoordinateSpan span;
    bool operator==(const CoordinateRegion &) const = default;
};

inline CoordinateSpan CoordinateSpanMake(double latitudeDelta, double longitudeDelta)
{
    return {latitudeDelta, longitudeDelta};
}
inline CoordinateRegion CoordinateRegionMake(LocationCoordinate2D center, CoordinateSpan span) { return {center, span}; }
// A region of `latitudinalMeters` north to south and `longitudinalMeters` east to west.
CoordinateRegion CoordinateRegionMakeWithDistance(LocationCoordinate2D center, double latitudinalMeters,
                                                  double longitudinalMeters);

// A point on the flat (Web Mercator) map of the whole world, which is kMapSizeWorld map points
// wide and high: x grows eastwards from longitude -180, y southwards from latitude 85.05.
struct MapPoint {
    double x = 0;
    double y = 0;
    bool operator==(const MapPoint &) const = default;
};
struct MapSize {
    double width = 0;
    double height = 0;
    bool operator==(const MapSize &) const = default;
};
struct MapRect {
    MapPoint origin;
    MapSize size;
    bool operator==(const MapRect &) const = default;

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    bool isNull() const { return origin.x == kNull && origin.y == kNull; }
    bool isEmpty() const { return isNull() || size.width <= 0 || size.height <= 0; }
    bool contains(const MapPoint &p) const
    {
        return !isNull() && p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    static constexpr double kNull = 1e300;
};

inline constexpr double kMapSizeWorld = 268435456.0; // 2^28 map points each way
inline constexpr double kMapMaxLatitude = 85.05112878;
inline constexpr MapRect kMapRectNull{{MapRect::kNull, MapRect::kNull}, {0, 0}};
inline constexpr MapRect kMapRectWorld{{0, 0}, {kMapSizeWorld, kMapSizeWorld}};

inline MapPoint MapPointMake(double x, double y) { return {x, y}; }
inline MapRect MapRectMake(double x, double y, double width, double height) { return {{x, y}, {width, height}}; }
// Latitudes beyond the map's edge are clamped to it.
MapPoint MapPointForCoordinate(LocationCoordinate2D coordinate);
LocationCoordinate2D CoordinateForMapPoint(MapPoint point);
// The smallest rectangle holding both (a null rectangle counts as nothing).
MapRect MapRectUnion(const MapRect &a, const MapRect &b);
// Metres one map point stands for at a latitude.
double MetersPerMapPointAtLatitude(double latitude);
// The region of the rectangle: centred on its middle point, spanning its corners.
CoordinateRegion CoordinateRegionForMapRect(const MapRect &rect);
// The rectangle centred on the region's centre that holds the whole region.
MapRect MapRectForCoordinateRegion(const CoordinateRegion &region);

} // namespace plat
