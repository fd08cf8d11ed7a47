#pragma once

#include "platform/core/StringConstant.h"

#include <span>

namespace plat {

// A place of the city table that ships with the app, as compile-time data (made from
// resources/cityData.sql at build time, as the cityData.db resource is).
struct BuiltInCity {
    StringConstant code;
    StringConstant name;
    int level;
    double latitude;
    double longitude;
};

// The places of the shipped table that have a usable coordinate, in the table's order: what
// loadCityTable reads from the cityData.db that the build makes.
std::span<const BuiltInCity> builtInCities();

} // namespace plat
