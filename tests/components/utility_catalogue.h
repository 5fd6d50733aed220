// Helpers for the tests of the real utility library through the catalogue requests.
#pragma once

#include "engine/catalogue.h"

#include <filesystem>
#include <string>
#include <vector>

namespace enginetest {

// The engine kind the tests pass; the catalogue is the data folder's whichever kind asks.
inline constexpr WORD kKind = 5;

struct LookupResult {
    WORD status = 0;
    std::string name;
    std::string dictionary;
    std::string dataLocations;
    NamedDatabaseFlags flags{};
};

struct ListResult {
    WORD status = 0;
    std::vector<std::string> names;  // slot by slot, as the Setup dialog reads them
};

NamedDatabaseFlags Flags(bool bound, bool createDictionary, BYTE securityPolicy = 0, bool integrity = true);

WORD Create(const std::string& name, const NamedDatabaseFlags& flags, const std::string& dictionary,
            const std::string& dataLocations);
LookupResult LookUp(const std::string& name);
// -1 when the count fails.
long Count();
ListResult ListNames(DWORD room);

bool HasFile(const std::filesystem::path& file);
// "ok" for a sound SQLite file.
std::string IntegrityCheck(const std::filesystem::path& database);

}  // namespace enginetest
