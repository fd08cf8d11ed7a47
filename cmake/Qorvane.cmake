# Shared build rules: one static library per source folder, warnings, precompiled headers.

set(QORVANE_ROOT "${CMAKE_SOURCE_DIR}")

# Qt headers precompiled once and reused by every target.
add_library(qorvane_pch STATIC "${CMAKE_SOURCE_DIR}/cmake/pch.cpp")
target_link_libraries(qorvane_pch PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network)
target_precompile_headers(qorvane_pch PRIVATE "${CMAKE_SOURCE_DIR}/cmake/pch.h")

function(qorvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# qorvane_library(<target> <folder> [DEPS ...] [EXCLUDE file ...])
# Every .cpp and .h under <folder> (not recursing into folders that are targets of their own).
function(qorvane_library target folder)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       "${CMAKE_SOURCE_DIR}/${folder}/*.cpp" "${CMAKE_SOURCE_DIR}/${folder}/*.h")
  foreach(ex ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources "${CMAKE_SOURCE_DIR}/${folder}/${ex}")
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  target_precompile_headers(${target} REUSE_FROM qorvane_pch)
  target_link_libraries(${target} PUBLIC qorvane_pch)
  qorvane_warnings(${target})
endfunction()
