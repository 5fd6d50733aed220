/*
 * Looks at the results of a test directly, through SQLite for the catalogue and through the file
 * system for the folders. ReadCatalogue and CatalogueNames each open a connection of their own for
 * a single query, and Database closes it on every way out. What cannot be opened or read comes
 * back as an empty result, not as an exception.
 */
#include "catalogue_files.h"

#include <sqlite3.h>

#include <algorithm>

namespace createtest {

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of CatalogueRow.
void PrintTo(const CatalogueRow& row, std::ostream* out) {
    *out << "{" << row.name << ", dictionary " << row.dictionary << ", locations " << row.dataLocations << ", bound "
         << row.bound << ", integrity " << row.integrityEnforced << ", create " << row.createDictionary
         << ", policy " << row.securityPolicy << "}";
}

namespace {

struct Database {
    explicit Database(const std::filesystem::path& file) {
        // Read-only without the create flag: an absent catalogue is an error here and is not
        // created by looking at it.
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            // SQLite usually hands out a handle even when opening fails, and it has to be closed.
            // The null afterwards marks the failure and makes the destructor's close a no-op.
            sqlite3_close(db);
            db = nullptr;
        }
    }
    ~Database() { sqlite3_close(db); }
    sqlite3* db = nullptr;
};

// Copies the text, because SQLite's pointer is valid only until the next step or finalize. NULL
// reads as an empty string.
std::string Column(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

std::optional<CatalogueRow> ReadCatalogue(const std::filesystem::path& dataDir, const std::string& name) {
    Database catalogue(dataDir / "catalogue.db");
    if (catalogue.db == nullptr) return std::nullopt;
    sqlite3_stmt* statement = nullptr;
    const char* sql =
        "SELECT name, dictionary, data_locations, bound, integrity_enforced, create_dictionary, security_policy "
        "FROM named_database WHERE name = ?1";
    if (sqlite3_prepare_v2(catalogue.db, sql, -1, &statement, nullptr) != SQLITE_OK) return std::nullopt;
    sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    std::optional<CatalogueRow> row;
    if (sqlite3_step(statement) == SQLITE_ROW)
        row = CatalogueRow{Column(statement, 0), Column(statement, 1), Column(statement, 2),
                           sqlite3_column_int(statement, 3), sqlite3_column_int(statement, 4),
                           sqlite3_column_int(statement, 5), sqlite3_column_int(statement, 6)};
    // Has to come before the Database goes: sqlite3_close refuses to close a connection that still
    // has an open statement.
    sqlite3_finalize(statement);
    return row;
}

std::vector<std::string> CatalogueNames(const std::filesystem::path& dataDir) {
    std::vector<std::string> names;
    Database catalogue(dataDir / "catalogue.db");
    sqlite3_stmt* statement = nullptr;
    if (catalogue.db == nullptr ||
        sqlite3_prepare_v2(catalogue.db, "SELECT name FROM named_database ORDER BY name", -1, &statement, nullptr) !=
            SQLITE_OK)
        return names;
    while (sqlite3_step(statement) == SQLITE_ROW) names.push_back(Column(statement, 0));
    sqlite3_finalize(statement);
    return names;
}

bool HasDictionaryFiles(const std::filesystem::path& folder) {
    std::error_code error;
    for (const char* file : {"FILE.DDF", "FIELD.DDF", "INDEX.DDF"})
        if (!std::filesystem::is_regular_file(folder / file, error)) return false;
    return true;
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // increment reports through the error code where ++ would throw. Subfolders are listed as
    // well, since entries are not filtered.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    // The order in which a directory is read is unspecified.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace createtest
