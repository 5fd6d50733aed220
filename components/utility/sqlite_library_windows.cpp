#include "sqlite_library.h"

namespace kstr::upi {

// On Windows SQLite is compiled into the utility library itself, so there is nothing to load:
// the functions are those linked in.
const SqliteFunctions& Sqlite() {
    static const SqliteFunctions linked{
        &sqlite3_open_v2,     &sqlite3_close,     &sqlite3_errmsg,    &sqlite3_busy_timeout, &sqlite3_exec,
        &sqlite3_prepare_v2,  &sqlite3_finalize,  &sqlite3_bind_text, &sqlite3_bind_int64,   &sqlite3_step,
        &sqlite3_column_text, &sqlite3_column_bytes, &sqlite3_column_int64};
    return linked;
}

}  // namespace kstr::upi
