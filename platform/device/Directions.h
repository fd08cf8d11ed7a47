#pragma once

#include "platform/device/Location.h"

#include <QString>
#include <QUrl>

namespace plat {

// The web map's walking route from `from` to `to` (OpenStreetMap's directions page).
// `name` fills the page's destination field.
QUrl walkingDirectionsURL(const LocationCoordinate2D &from, const LocationCoordinate2D &to,
                          const QString &name = {});
// Opens the route through the device URL opener. False when a coordinate is not valid.
bool openWalkingDirections(const LocationCoordinate2D &from, const LocationCoordinate2D &to,
                           const QString &name = {});

} // namespace plat
