# Shared build rules: one static library per source folder, warnings, precompiled headers.

set(QORVANE_ROOT "${CMAKE_SOURCE_DIR}")

# Qt headers precompiled once and reused by every target.
add_library(qorvane_pch STATIC "${CMAKE_SOURCE_DIR}/cmake/pch.cpp")
target_link_libraries(qorvane_pch PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets)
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

# A module of the app: code that only a later screen needs (or that need not come before the
# first frame) with the third-party or Qt library it links, loaded on first use
# (platform/core/Module.h) so that the app does not map that library at start. Built into the
# build's plugin folder, where the app and the tests find it; OWNER (the library that loads it)
# depends on it. A module links Qt and its own library only, never a plat_* library (their
# statics would be duplicated); only Qt Core and Gui types cross its interface header.
function(qorvane_module target)
  cmake_parse_arguments(ARG "" "OWNER" "SOURCES;LIBS" ${ARGN})
  add_library(${target} MODULE ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY "${QORVANE_PLUGIN_DIR}")
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  qorvane_warnings(${target})
  add_dependencies(${ARG_OWNER} ${target})
endfunction()
