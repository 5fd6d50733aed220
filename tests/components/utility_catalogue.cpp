/*
 * Wraps the named-database calls of the utility library, and two checks on files, so that tests
 * can pass strings and get plain structs back. Each library call goes out with -1 as its first
 * argument and kKind as its second, and its status is handed on as it came, save that Count folds
 * a failure into -1. Create fills the catalogue; LookUp, Count and ListNames read it back. HasFile
 * and IntegrityCheck go past the library to the disk itself.
 */
#include "utility_catalogue.h"

#include <sqlite3.h>

#include <cstring>

namespace enginetest {

NamedDatabaseFlags Flags(bool bound, bool createDictionary, BYTE securityPolicy, bool integrity) {
    NamedDatabaseFlags flags{};
    flags.bound = bound ? 1 : 0;
    flags.integrityEnforced = integrity ? 1 : 0;
    flags.createDictionary = createDictionary ? 1 : 0;
    flags.securityPolicy = securityPolicy;
    return flags;
}

WORD Create(const std::string& name, const NamedDatabaseFlags& flags, const std::string& dictionary,
            const std::string& dataLocations) {
    NamedDatabaseFlags copy = flags;
    return CreateNamedDatabase(-1, kKind, name.c_str(), &copy, static_cast<DWORD>(dictionary.size()),
                               dictionary.c_str(), static_cast<DWORD>(dataLocations.size()), dataLocations.c_str());
}

// The buffers of DSN validation: a 256-byte dictionary area and a 513-byte data area.
LookupResult LookUp(const std::string& name) {
    char nameBuffer[DATABASE_NAME_BUFFER] = {};
    // Copying one byte less than the zeroed buffer holds keeps a terminator at the end; a longer
    // name is cut. The name is read back from this same buffer after the call, which is how a test
    // sees the catalogue's own spelling.
    std::strncpy(nameBuffer, name.c_str(), sizeof nameBuffer - 1);
    char dictionary[256] = {};
    char data[513] = {};
    DWORD dictionaryLength = sizeof dictionary;
    DWORD dataLength = sizeof data;
    LookupResult result;
    result.status = GetNamedDatabaseInfo(-1, kKind, nameBuffer, &result.flags, &dictionaryLength, dictionary,
                                         &dataLength, data);
    result.name = nameBuffer;
    result.dictionary = dictionary;
    result.dataLocations = data;
    return result;
}

long Count() {
    DWORD count = 0;
    return GetNamedDatabaseCount(-1, kKind, &count) == 0 ? static_cast<long>(count) : -1;
}

ListResult ListNames(DWORD room) {
    std::vector<char> buffer(room + 1, 0);
    DWORD length = room;
    ListResult result;
    result.status = GetNamedDatabaseList(-1, kKind, &length, buffer.data());
    // Only whole slots are read. A name that fills its slot has no terminator, hence strnlen: with
    // 20-byte slots, a length of 39 yields one name.
    for (DWORD offset = 0; offset + DATABASE_NAME_SLOT <= length; offset += DATABASE_NAME_SLOT)
        result.names.emplace_back(buffer.data() + offset, strnlen(buffer.data() + offset, DATABASE_NAME_SLOT));
    return result;
}

bool HasFile(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

std::string IntegrityCheck(const std::filesystem::path& database) {
    sqlite3* db = nullptr;
    std::string answer = "cannot open";
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // The column text belongs to the statement, so answer takes its copy before this frees it.
        // Finalize and close both accept null, which covers a failed prepare or open.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return answer;
}

}  // namespace enginetest
