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
    const bool ok = resolve(handle, "sqlite3_bind_blob64", l.bind_blob64)
                    && resolve(handle, "sqlite3_bind_double", l.bind_double)
                    && resolve(handle, "sqlite3_bind_int64", l.bind_int64)
                    && resolve(handle, "sqlite3_bind_null", l.bind_null)
                    && resolve(handle, "sqlite3_bind_parameter_count", l.bind_parameter_count)
                    && resolve(handle, "sqlite3_bind_text64", l.bind_text64)
                    && resolve(handle, "sqlite3_busy_timeout", l.busy_timeout)
                    && resolve(handle, "sqlite3_changes", l.changes) && resolve(handle, "sqlite3_close", l.close)
                    && resolve(handle, "sqlite3_column_blob", l.column_blob)
                    && resolve(handle, "sqlite3_column_bytes", l.column_bytes)
                    && resolve(handle, "sqlite3_column_count", l.column_count)
                    && resolve(handle, "sqlite3_column_double", l.column_double)
                    && resolve(handle, "sqlite3_column_int", l.column_int)
                    && resolve(handle, "sqlite3_column_int64", l.column_int64)
                    && resolve(handle, "sqlite3_column_name", l.column_name)
                    && resolve(handle, "sqlite3_column_text", l.column_text)
                    && resolve(handle, "sqlite3_column_type", l.column_type)
                    && resolve(handle, "sqlite3_errmsg", l.errmsg) && resolve(handle, "sqlite3_errstr", l.errstr)
                    && resolve(handle, "sqlite3_finalize", l.finalize)
                    && resolve(handle, "sqlite3_get_autocommit", l.get_autocommit)
                    && resolve(handle, "sqlite3_last_insert_rowid", l.last_insert_rowid)
                    && resolve(handle, "sqlite3_open_v2", l.open_v2)
                    && resolve(handle, "sqlite3_prepare_v2", l.prepare_v2) && resolve(handle, "sqlite3_step", l.step);
    return ok ? &l : nullptr;
}
} // namespace

const Library *library()
{
    static const Library *const loaded = load();
    return loaded;
}

} // namespace plat::sqlite
