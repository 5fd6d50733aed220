// The locations that requests name, as this system's files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kstr::upi {

// A location as the setup library writes it: "\" separators are taken as "/".
std::filesystem::path ToPath(std::string_view location);

// A location resolved against the current folder when it is relative, at the moment the
// request is made, so that where a database lives no longer depends on who asks later. An
// absolute or empty location is kept as it was written ("\" included).
std::string AbsoluteLocation(std::string_view location);
// Each entry of a ";"-separated list made absolute; the separators stay where they were.
std::string AbsoluteLocations(std::string_view locations);

bool IsFolder(const std::filesystem::path& path);

// The folder's canonical form, which two spellings of one folder share.
std::string FolderKey(const std::filesystem::path& folder);

// The data file locations of a ";"-separated list, empty entries left out.
std::vector<std::string> SplitLocations(std::string_view locations);

}  // namespace kstr::upi
