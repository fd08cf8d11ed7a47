#pragma once

#include <QtGlobal>

namespace plat {

// The app's own modules: shared libraries holding code that only a later screen needs (the
// camera, the code decoder, RSA, the position source) or that need not come before the first
// frame (the network), loaded the first time it is needed rather than by the loader at start. A module `name` is the file `name.so`, looked for in the build's
// plugin folder, then beside the program, then in its `plugins` folder. A module is loaded once
// and stays loaded for the run; when it cannot be found a warning is given once and every symbol
// of it resolves to null. Safe to call from any thread.
QFunctionPointer moduleSymbol(const char *module, const char *symbol);

template <class Function>
Function moduleFunction(const char *module, const char *symbol)
{
    return reinterpret_cast<Function>(moduleSymbol(module, symbol));
}

} // namespace plat
