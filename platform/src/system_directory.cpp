// "The system directory": a setting, by default the folder of the ODBC installer of the
// process's family.
#include <windows.h>

#include "module_names.h"

#include <settings.h>

#include <cstring>

UINT WINAPI GetSystemDirectoryA(LPSTR lpBuffer, UINT uSize) {
    std::string folder = kstr::SystemDir(talwin::ProcessOdbcFamily().installer);
    auto length = static_cast<UINT>(folder.size());
    if (lpBuffer == nullptr || uSize <= length) return length + 1;  // the size it needs
    std::memcpy(lpBuffer, folder.c_str(), folder.size() + 1);
    return length;
}
