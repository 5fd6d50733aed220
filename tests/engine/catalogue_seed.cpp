/*
 * Writes rows straight into the catalogue's SQLite file once a count request has made the utility
 * library set it up. Adding and removing both ask GetNamedDatabaseCount first and then open their
 * own Connection on catalogue.db. That request takes no folder, so dataDir has to be the data
 * folder the library already uses. Adding is one transaction: either every name goes in or none
 * does.
 */
#include "catalogue_seed.h"

#include "engine/catalogue.h"

#include <sqlite3.h>

#include <cstdio>

namespace enginetest {
namespace {

class Connection {
public:
    explicit Connection(const std::filesystem::path& file) {
        // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database. SQLite
        // can hand out a handle even when opening fails, so it is closed here; callers test for
        // the null.
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* get() const { return db_; }
    bool Execute(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace

bool AddNamedDatabases(const std::filesystem::path& dataDir, const std::vector<std::string>& names) {
    DWORD count = 0;
    if (GetNamedDatabaseCount(-1, 5, &count) != 0) return false;  // creates and seeds the file

    Connection db(dataDir / "catalogue.db");
    if (db.get() == nullptr || !db.Execute("BEGIN IMMEDIATE")) return false;
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db.get(),
                           "INSERT INTO named_database (name, dictionary, dictionary_key, data_locations, bound,"
                           " integrity_enforced, create_dictionary, security_policy) VALUES (?1, ?2, ?2, ?2, 0, 1, 0, 0)",
                           -1, &insert, nullptr) != SQLITE_OK)
        return false;
    const std::string folder = dataDir.string();
    bool ok = true;
    for (const auto& name : names) {
        sqlite3_bind_text(insert, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, folder.data(), static_cast<int>(folder.size()), SQLITE_TRANSIENT);
        // After the first failed insert && skips the remaining steps and ok stays false, which
        // selects ROLLBACK below. The reset lets the statement be bound again.
        ok = ok && sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    return db.Execute(ok ? "COMMIT" : "ROLLBACK") && ok;
}

bool RemoveAllNamedDatabases(const std::filesystem::path& dataDir) {
    DWORD count = 0;
    if (GetNamedDatabaseCount(-1, 5, &count) != 0) return false;
    Connection db(dataDir / "catalogue.db");
    return db.get() != nullptr && db.Execute("DELETE FROM named_database");
}

std::vector<std::string> NumberedNames(const std::string& prefix, unsigned count) {
    std::vector<std::string> names;
    names.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        char number[16];
        // Five digits are a minimum: 7 gives 00007, 100000 gives all six digits.
        std::snprintf(number, sizeof number, "%05u", i);
        names.push_back(prefix + number);
    }
    return names;
}

}  // namespace enginetest
