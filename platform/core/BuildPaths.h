#pragma once

// The folders of this checkout and build, fixed when the build was configured. They live in one
// generated source file (cmake/BuildPaths.cpp.in) rather than in compile definitions, so that
// two checkouts compile every other file alike and share the compile cache.
namespace build_paths {

const char *sourceDir();            // the checkout's top folder
const char *binaryDir();            // the build's top folder
const char *resourceDir();          // resources in the checkout
const char *generatedResourceDir(); // resources made by the build
const char *pluginDir();            // the modules built for the app
const char *seedDir();              // the sample server's seed data

} // namespace build_paths
