// The drivers' entries in unixODBC's odbcinst.ini: "Kestrine ODBC Engine Interface", whose
// setup library is libtalsetup.so, and "Kestrine ODBC Client Interface".
#pragma once

#include <filesystem>
#include <string_view>

namespace kstr::tools {

// The installed library folder, found from the running program's folder as this build installs
// them (prefix and library folder as configured).
std::filesystem::path DefaultLibDir();

// Registers both drivers from the libraries in `libDir` and makes sure the system odbc.ini
// exists. Messages start with `program`. Returns the exit status (kDone, else kFailed).
int RegisterDrivers(const std::filesystem::path& libDir, std::string_view program);

// Lowers both drivers' usage counts; unixODBC drops an entry whose count reaches 0.
int UnregisterDrivers(std::string_view program);

}  // namespace kstr::tools
