/*
 * Builds a walking-route link on the OpenStreetMap directions page between two coordinates and
 * hands it to the device URL opener. walkingDirectionsURL formats each coordinate to six decimals
 * and joins them into one route value, and openWalkingDirections checks both coordinates before
 * opening anything.
 */
#include "platform/device/Directions.h"

#include "platform/device/URLOpener.h"

#include <QUrlQuery>

namespace plat {

namespace {
QString coordinateText(const LocationCoordinate2D &c)
{
    // The 'f' format with six decimals keeps fixed notation, so 36.65 becomes 36.650000 and never
    // exponent form.
    return QString::number(c.latitude, 'f', 6) + QLatin1Char(',') + QString::number(c.longitude, 'f', 6);
}
} // namespace

QUrl walkingDirectionsURL(const LocationCoordinate2D &from, const LocationCoordinate2D &to, const QString &name)
{
    QUrl url(QStringLiteral("https://www.openstreetmap.org/directions"));
    QUrlQuery query;
    // Every value percent-encoded on its own, so "&", "=", ";" and "#" stay inside their value.
    auto encoded = [](const QString &v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    query.addQueryItem(QStringLiteral("engine"), encoded(QStringLiteral("fossgis_osrm_foot")));
    query.addQueryItem(QStringLiteral("route"), encoded(coordinateText(from) + QLatin1Char(';') + coordinateText(to)));
    // An empty name leaves the destination parameter out of the query entirely.
    if (!name.isEmpty())
        query.addQueryItem(QStringLiteral("to"), encoded(name));
    url.setQuery(query);
    return url;
}

bool openWalkingDirections(const LocationCoordinate2D &from, const LocationCoordinate2D &to, const QString &name)
{
    if (!LocationCoordinate2DIsValid(from) || !LocationCoordinate2DIsValid(to))
        return false;
    return openDeviceURL(walkingDirectionsURL(from, to, name));
}

} // namespace plat
