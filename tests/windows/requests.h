// Requests through the system's ODBC installer, as an installation program makes them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace winetest {

inline constexpr const char* kEngineDriver = "Kestrine ODBC Engine Interface";

// SQLConfigDataSource with "k=v\0k=v\0\0" made of `pairs`.
BOOL Request(HWND parent, WORD request, const std::vector<std::string>& pairs);

struct InstallerError {
    DWORD code = 0;
    std::string text;
};
// Every record SQLInstallerError holds after a call, oldest first.
std::vector<InstallerError> InstallerErrors();

}  // namespace winetest
