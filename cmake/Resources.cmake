# Resources made at build time into ${QORVANE_GENERATED_RESOURCE_DIR}; the source tree's
# resources/ keeps only their sources. plat::AppFolders looks in both folders.

set(QORVANE_GENERATED_RESOURCE_DIR "${CMAKE_BINARY_DIR}/resources")
find_program(SQLITE3_PROGRAM sqlite3 REQUIRED)

# The city database, from its reviewed SQL. Built beside the target and renamed, so a failed
# run never leaves a half-filled file behind.
set(city_sql "${CMAKE_SOURCE_DIR}/resources/cityData.sql")
set(city_db "${QORVANE_GENERATED_RESOURCE_DIR}/cityData.db")
add_custom_command(
  OUTPUT "${city_db}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${QORVANE_GENERATED_RESOURCE_DIR}"
  COMMAND "${CMAKE_COMMAND}" -E rm -f "${city_db}.tmp"
  COMMAND "${SQLITE3_PROGRAM}" -bail "${city_db}.tmp" ".read '${city_sql}'"
  COMMAND "${CMAKE_COMMAND}" -E rename "${city_db}.tmp" "${city_db}"
  DEPENDS "${city_sql}"
  COMMENT "Building cityData.db"
  VERBATIM)

# The same table as compile-time data for the geocoder (platform/device/BuiltInCities.h): the
# places with a usable coordinate, as loadCityTable reads them, so that locating the user needs
# no SQLite at run time.
set(city_points "${CMAKE_BINARY_DIR}/generated/BuiltInCities.cpp")
set(city_points_query [=[SELECT printf('    {u"%s", u"%s", %d, %!.17g, %!.17g},', trim(firstCode), trim(cityname), CAST(trim(regionLevel) AS INTEGER), latitude, longitude) FROM cityData WHERE trim(cityname) <> '' AND typeof(latitude) IN ('real', 'integer') AND typeof(longitude) IN ('real', 'integer') AND latitude BETWEEN -90 AND 90 AND longitude BETWEEN -180 AND 180 ORDER BY rowid;]=])
file(WRITE "${CMAKE_BINARY_DIR}/generated/BuiltInCities.head"
     "// Made from resources/cityData.sql by cmake/Resources.cmake.\n"
     "#include \"platform/device/BuiltInCities.h\"\n\nnamespace plat {\n\n"
     "std::span<const BuiltInCity> builtInCities()\n{\n    static constexpr BuiltInCity cities[] = {\n")
file(WRITE "${CMAKE_BINARY_DIR}/generated/BuiltInCities.tail"
     "    };\n    return cities;\n}\n\n} // namespace plat\n")
add_custom_command(
  OUTPUT "${city_points}"
  COMMAND "${SQLITE3_PROGRAM}" -bail -readonly "${city_db}" "${city_points_query}" > "${city_points}.rows"
  COMMAND "${CMAKE_COMMAND}" -E cat "${CMAKE_BINARY_DIR}/generated/BuiltInCities.head" "${city_points}.rows"
          "${CMAKE_BINARY_DIR}/generated/BuiltInCities.tail" > "${city_points}"
  DEPENDS "${city_db}"
  COMMENT "Building the built-in city table"
  VERBATIM)
add_custom_target(qorvane_city_points DEPENDS "${city_points}")

# The SVG icons drawn into PNG files at their size and at twice it (Image::named takes the one
# for the screen's scale and draws the SVG only for another scale).
file(GLOB icon_svgs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/images/*.svg")
add_executable(icon_raster "${CMAKE_SOURCE_DIR}/tools/icon-raster/main.cpp"
               "${CMAKE_SOURCE_DIR}/platform/core/svg/QtSvgBackend.cpp")
target_include_directories(icon_raster PRIVATE "${CMAKE_SOURCE_DIR}")
target_link_libraries(icon_raster PRIVATE Qt6::Gui Qt6::Svg)
qorvane_warnings(icon_raster)
set(icon_dir "${QORVANE_GENERATED_RESOURCE_DIR}/images")
set(icon_stamp "${icon_dir}/.drawn")
add_custom_command(
  OUTPUT "${icon_stamp}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${icon_dir}"
  # A build-time tool: the sanitized build's leak report is no reason to fail the build.
  COMMAND "${CMAKE_COMMAND}" -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
          "$<TARGET_FILE:icon_raster>" "${icon_dir}" ${icon_svgs}
  COMMAND "${CMAKE_COMMAND}" -E touch "${icon_stamp}"
  DEPENDS icon_raster ${icon_svgs}
  COMMENT "Drawing the SVG icons into PNG files"
  VERBATIM)

add_custom_target(qorvane_resources ALL DEPENDS "${city_db}" "${icon_stamp}")
