/*
 * Converts between geographic coordinates and the Web Mercator map plane of kMapSizeWorld points
 * per side, and between regions (a centre plus a degree span) and map rectangles. A coordinate
 * becomes a map point through the Mercator formula, with latitude clamped to the map's edge, and
 * comes back through its inverse. The region and rectangle conversions are built on these two
 * point conversions. Distances assume a sphere of kEarthRadius metres.
 */
#include "platform/device/MapGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plat {

namespace {
constexpr double kEarthRadius = 6378137.0; // the Mercator sphere's radius
constexpr double kDegree = std::numbers::pi / 180.0;
} // namespace

CoordinateRegion CoordinateRegionMakeWithDistance(LocationCoordinate2D center, double latitudinalMeters,
                                                  double longitudinalMeters)
{
    // About 111319.5 metres per degree along a meridian on this sphere.
    const double metersPerDegree = kEarthRadius * kDegree;
    // A degree of longitude shrinks by cos(latitude), and the 1e-6 floor keeps the division finite
    // at the poles. For example, at latitude 60 cos is 0.5, so 1000 m east-west spans about 0.018
    // degrees, against 0.009 degrees north-south.
    const double cosLat = std::max(1e-6, std::cos(center.latitude * kDegree));
    return {center, {latitudinalMeters / metersPerDegree, longitudinalMeters / (metersPerDegree * cosLat)}};
}

MapPoint MapPointForCoordinate(LocationCoordinate2D c)
{
    // Clamping keeps tan and sec finite; at kMapMaxLatitude y comes out at 0, the map's top edge.
    const double lat = std::clamp(c.latitude, -kMapMaxLatitude, kMapMaxLatitude) * kDegree;
    // Linear in longitude: longitude 0 gives x = kMapSizeWorld / 2.
    const double x = (c.longitude + 180.0) / 360.0 * kMapSizeWorld;
    // y = (1 - ln(tan φ + sec φ) / π) / 2 times the world size. Latitude 0 gives half the world
    // size, and southern latitudes give larger y.
    const double y = (1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / std::numbers::pi) / 2.0 * kMapSizeWorld;
    return {x, y};
}

LocationCoordinate2D CoordinateForMapPoint(MapPoint p)
{
    const double lon = p.x / kMapSizeWorld * 360.0 - 180.0;
    // The inverse: n runs from π at y = 0 to -π at the bottom edge, and atan(sinh n) gives the
    // latitude. Nothing is clamped, so points outside the world give coordinates beyond its edges.
    const double n = std::numbers::pi * (1.0 - 2.0 * p.y / kMapSizeWorld);
    const double lat = std::atan(std::sinh(n)) / kDegree;
    return {lat, lon};
}

MapRect MapRectUnion(const MapRect &a, const MapRect &b)
{
    // A null rectangle is the identity, so a union can start from kMapRectNull.
    if (a.isNull())
        return b;
    if (b.isNull())
        return a;
    const double x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    const double x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
    return MapRectMake(x0, y0, x1 - x0, y1 - y0);
}

double MetersPerMapPointAtLatitude(double latitude)
{
    const double lat = std::clamp(latitude, -kMapMaxLatitude, kMapMaxLatitude) * kDegree;
    // Circumference times cos(latitude), divided by the world width; at the equator about 0.149 m
    // per map point.
    return 2.0 * std::numbers::pi * kEarthRadius * std::cos(lat) / kMapSizeWorld;
}

CoordinateRegion CoordinateRegionForMapRect(const MapRect &rect)
{
    // A null rectangle yields a default-constructed region.
    if (rect.isNull())
        return {};
    const LocationCoordinate2D topLeft = CoordinateForMapPoint({rect.minX(), rect.minY()});
    const LocationCoordinate2D bottomRight = CoordinateForMapPoint({rect.maxX(), rect.maxY()});
    // The latitude span is top minus bottom because map y grows southwards. The centre is the
    // middle map point, which on Mercator need not be the middle latitude.
    return {CoordinateForMapPoint({rect.midX(), rect.midY()}),
            {topLeft.latitude - bottomRight.latitude, bottomRight.longitude - topLeft.longitude}};
}

MapRect MapRectForCoordinateRegion(const CoordinateRegion &region)
{
    // Centred on the centre's map point, tall enough for both the northern and the southern half.
    const MapPoint c = MapPointForCoordinate(region.center);
    const double lat = region.center.latitude, half = std::abs(region.span.latitudeDelta) / 2;
    const double top = MapPointForCoordinate({lat + half, region.center.longitude}).y;
    const double bottom = MapPointForCoordinate({lat - half, region.center.longitude}).y;
    // For example, centred at 60°N the northern half covers more map points than the southern one,
    // so the northern half sets the height.
    const double halfHeight = std::max(c.y - top, bottom - c.y);
    // Width is linear in longitude: a 360-degree span is the whole world width.
    const double halfWidth = std::abs(region.span.longitudeDelta) / 360.0 * kMapSizeWorld / 2;
    return MapRectMake(c.x - halfWidth, c.y - halfHeight, 2 * halfWidth, 2 * halfHeight);
}

} // namespace plat
