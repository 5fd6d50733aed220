// A data source's keys in odbc.ini, read through unixODBC's installer as it finds them (the
// user's file, then the system's).
#pragma once

#include <optional>
#include <string>

namespace kstr::clidr {

// The key's value, or nothing when the data source has no such key.
std::optional<std::string> ReadDataSourceKey(const std::string& dataSource, const char* key);

}  // namespace kstr::clidr
