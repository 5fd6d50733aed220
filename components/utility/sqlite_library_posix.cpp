/*
 * Opens SQLite by name at run time and hands out its functions as one table. The first call to
 * Sqlite() runs Load, which fills the table through Bind and records a failure as text, and
 * Sqlite() throws that text as a SqliteError. The outcome is kept in a static, so later calls
 * return the same table or throw the same error without a second attempt.
 */
#include "sqlite_library.h"

#include "sqlite_db.h"

#include <dlfcn.h>

#include <string>

namespace kstr::upi {
namespace {

// SQLite 3 has kept this name since its first release.
constexpr const char* kSqliteLibrary = "libsqlite3.so.0";

struct LoadedSqlite {
    SqliteFunctions functions{};
    std::string problem;  // empty once every function was found
};

template <typename Function>
bool Bind(void* library, const char* name, Function& function, std::string& problem) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr) problem = std::string(kSqliteLibrary) + " has no " + name;
    return function != nullptr;
}

LoadedSqlite Load() {
    LoadedSqlite loaded;
    // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, and not at a later
    // SQLite call.
    void* library = dlopen(kSqliteLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // dlerror may return null, from which no std::string may be built, so the library name
        // stands in.
        const char* error = dlerror();
        loaded.problem = std::string("SQLite cannot be loaded: ") + (error != nullptr ? error : kSqliteLibrary);
        return loaded;
    }
    SqliteFunctions& f = loaded.functions;
    // The && chain stops at the first function not found, so the text names that one.
    std::string& problem = loaded.problem;
    (void)(Bind(library, "sqlite3_open_v2", f.open_v2, problem) && Bind(library, "sqlite3_close", f.close, problem) &&
           Bind(library, "sqlite3_errmsg", f.errmsg, problem) &&
           Bind(library, "sqlite3_busy_timeout", f.busy_timeout, problem) &&
           Bind(library, "sqlite3_exec", f.exec, problem) && Bind(library, "sqlite3_prepare_v2", f.prepare_v2, problem) &&
           Bind(library, "sqlite3_finalize", f.finalize, problem) &&
           Bind(library, "sqlite3_bind_text", f.bind_text, problem) &&
           Bind(library, "sqlite3_bind_int64", f.bind_int64, problem) && Bind(library, "sqlite3_step", f.step, problem) &&
           Bind(library, "sqlite3_column_text", f.column_text, problem) &&
           Bind(library, "sqlite3_column_bytes", f.column_bytes, problem) &&
           Bind(library, "sqlite3_column_int64", f.column_int64, problem));
    return loaded;
}

}  // namespace

const SqliteFunctions& Sqlite() {
    static const LoadedSqlite loaded = Load();
    if (!loaded.problem.empty()) throw SqliteError(loaded.problem);
    return loaded.functions;
}

}  // namespace kstr::upi
