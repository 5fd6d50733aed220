// "The system directory": a setting, by default the folder of the system's ODBC installer.
#include <windows.h>

#include <settings.h>

#include <cstring>

UINT WINAPI GetSystemDirectoryA(LPSTR lpBuffer, UINT uSize) {
    std::string folder = kstr::SystemDir();
    auto length = static_cast<UINT>(folder.size());
    if (lpBuffer == nullptr || uSize <= length) return length + 1;  // the size it needs
    std::memcpy(lpBuffer, folder.c_str(), folder.size() + 1);
    return length;
}
