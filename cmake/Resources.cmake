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
add_custom_target(qorvane_resources ALL DEPENDS "${city_db}")
