// What Wine's ODBC installer (odbccp32) does otherwise than Windows', each with its reason and the
// Wine versions that have it, found by this program. Only under such a Wine does a result that
// matches one of them count as that difference instead of a failure; every case that meets one
// says so in the run's output.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace winetest {

bool RunningOnWine();

// The major version of the Wine this runs on (8, 10, ...), 0 on Windows.
int WineMajorVersion();

// Whether SQLGetPrivateProfileString reads the engine driver's registration of "odbcinst.ini"
// (HKLM\Software\ODBC\ODBCINST.INI): Windows' and Wine 10's do, Wine 8's reads nothing of it.
bool InstallerReadsDriverRegistry();

// The "Driver" key, Wine before 10: its SQLWriteDSNToIni writes no "Driver" value at all, and
// where its SQLGetPrivateProfileString reads nothing of "odbcinst.ini" the library has no folder
// to put the client driver in.
std::optional<std::string_view> KnownStoredDifference(std::string_view key, const std::optional<std::string>& actual);

// Wine before 10: its SQLRemoveDSNFromIni answers TRUE and leaves a user data source (HKCU) in place.
std::optional<std::string_view> KnownRemovalDifference();

// Every Wine so far: its SQLPostInstallerError is a stub: SQLInstallerError never holds the record the library
// posts, only the installer's own "Request Failed" (11) for a FALSE of ConfigDSN.
std::optional<std::string_view> KnownErrorRecordDifference();

}  // namespace winetest
