// SQLite, loaded at the first use of the catalogue rather than with the utility library: a
// process that only starts the library (a removal, a configuration that names no database)
// maps and relocates none of it.
#pragma once

#include <sqlite3.h>

namespace kstr::upi {

// The SQLite functions the catalogue uses, each bound from the one library.
struct SqliteFunctions {
    decltype(&sqlite3_open_v2) open_v2;
    decltype(&sqlite3_close) close;
    decltype(&sqlite3_errmsg) errmsg;
    decltype(&sqlite3_busy_timeout) busy_timeout;
    decltype(&sqlite3_exec) exec;
    decltype(&sqlite3_prepare_v2) prepare_v2;
    decltype(&sqlite3_finalize) finalize;
    decltype(&sqlite3_bind_text) bind_text;
    decltype(&sqlite3_bind_int64) bind_int64;
    decltype(&sqlite3_step) step;
    decltype(&sqlite3_column_text) column_text;
    decltype(&sqlite3_column_bytes) column_bytes;
    decltype(&sqlite3_column_int64) column_int64;
};

// Loads SQLite on the first call; throws SqliteError when it cannot be loaded or lacks a
// function. It stays loaded for the rest of the process: connections kept for later requests
// may be closed by any destructor, in any order, until the process ends.
const SqliteFunctions& Sqlite();

}  // namespace kstr::upi
