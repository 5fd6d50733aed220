// Large catalogues for tests and benchmarks: many named databases written into the utility
// library's catalogue file in one transaction, far faster than one creation request each.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace enginetest {

// Adds `names` to the catalogue of the data folder `dataDir` (created through the utility
// library first, so the file and its schema are the library's own), as unbound databases whose
// dictionary and data folder is `dataDir`. Returns false when the file cannot be written.
bool AddNamedDatabases(const std::filesystem::path& dataDir, const std::vector<std::string>& names);

// Takes every named database out of the catalogue, the engine's own included.
bool RemoveAllNamedDatabases(const std::filesystem::path& dataDir);

// "<prefix>00000", "<prefix>00001"… `count` names.
std::vector<std::string> NumberedNames(const std::string& prefix, unsigned count);

}  // namespace enginetest
