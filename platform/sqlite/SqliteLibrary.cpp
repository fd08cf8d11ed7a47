/*
 * Loads the system SQLite library at run time and fills one Library table with a function pointer
 * for each name in the function list. library() caches the outcome, the table or null, for the
 * life of the process, so a failed load is not retried.
 */
#include "platform/sqlite/SqliteLibrary.h"

#include <QDebug>

#include <dlfcn.h>

namespace plat::sqlite {

namespace {
template <class Function>
bool resolve(void *handle, const char *name, Function &out)
{
    out = reinterpret_cast<Function>(dlsym(handle, name));
    if (!out)
        qWarning() << "SQLite: the library has no" << name;
    return out != nullptr;
}

const Library *load()
{
    // Kept open for the whole run, as the modules are.
    void *handle = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        qWarning() << "SQLite: cannot load the library:" << dlerror();
        return nullptr;
    }
    static Library l;
    bool ok = true;
// ok && short-circuits, so after the first missing function no further names are looked up and
// only one warning is printed.
#define QORVANE_SQLITE_RESOLVE(name) ok = ok && resolve(handle, "sqlite3_" #name, l.name);
    QORVANE_SQLITE_FUNCTIONS(QORVANE_SQLITE_RESOLVE)
#undef QORVANE_SQLITE_RESOLVE
    return ok ? &l : nullptr;
}
} // namespace

const Library *library()
{
    // A function-local static is initialised once even with concurrent first calls, so load() runs
    // a single time.
    static const Library *const loaded = load();
    return loaded;
}

} // namespace plat::sqlite
