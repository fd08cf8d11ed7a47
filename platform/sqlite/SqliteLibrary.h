#pragma once

#include <sqlite3.h>

namespace plat::sqlite {

// The SQLite functions the app calls, each named once: `X(name)` for sqlite3_name.
#define QORVANE_SQLITE_FUNCTIONS(X) X(bind_blob64) X(bind_double) X(bind_int64) X(bind_null) \
    X(bind_parameter_count) X(bind_text64) X(busy_timeout) X(changes) X(close) X(column_blob) \
    X(column_bytes) X(column_count) X(column_double) X(column_int) X(column_int64) X(column_name) \
    X(column_text) X(column_type) X(db_config) X(errmsg) X(errstr) X(finalize) X(get_autocommit) \
    X(last_insert_rowid) X(limit) X(open_v2) X(prepare_v2) X(progress_handler) X(step)

// SQLite's functions, from the library opened the first time a database is (the app does not map
// it at start). Safe to call from any thread.
struct Library {
#define QORVANE_SQLITE_MEMBER(name) decltype(&::sqlite3_##name) name;
    QORVANE_SQLITE_FUNCTIONS(QORVANE_SQLITE_MEMBER)
#undef QORVANE_SQLITE_MEMBER
};

// The library, loaded by the first call; null, with one warning, when it cannot be loaded or
// lacks a function.
const Library *library();

// The loaded library: only where a database is open, so library() has answered.
inline const Library &lib() { return *library(); }

} // namespace plat::sqlite
