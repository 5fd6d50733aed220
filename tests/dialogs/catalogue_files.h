// What the utility library left behind, read without the library: its catalogue (SQLite) and
// the dictionary files on disk.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace createtest {

// A named database as the utility library's catalogue (SQLite) holds it.
struct CatalogueRow {
    std::string name{};
    std::string dictionary{};
    std::string dataLocations{};
    int bound = -1;
    int integrityEnforced = -1;
    int createDictionary = -1;
    int securityPolicy = -1;
    bool operator==(const CatalogueRow&) const = default;
};
void PrintTo(const CatalogueRow& row, std::ostream* out);
std::optional<CatalogueRow> ReadCatalogue(const std::filesystem::path& dataDir, const std::string& name);
std::vector<std::string> CatalogueNames(const std::filesystem::path& dataDir);

// The three dictionary files the utility library writes.
bool HasDictionaryFiles(const std::filesystem::path& folder);
// The names of a folder's files, sorted.
std::vector<std::string> FilesIn(const std::filesystem::path& folder);

}  // namespace createtest
