#include "wine_differences.h"

#include "requests.h"

#include <windows.h>
#include <odbcinst.h>

#include <cstdlib>

namespace winetest {
namespace {

// Wine 10 loads the Setup file, reads odbcinst.ini, writes the Driver value and removes user data
// sources as Windows does; only its SQLPostInstallerError is still a stub.
constexpr int kInstallerLikeWindows = 10;

using WineVersionFn = const char*();

WineVersionFn* WineVersionEntry() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (ntdll == nullptr) return nullptr;
    return reinterpret_cast<WineVersionFn*>(reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")));
}

bool OldWineInstaller() {
    const int major = WineMajorVersion();
    return major != 0 && major < kInstallerLikeWindows;
}

}  // namespace

bool RunningOnWine() { return WineVersionEntry() != nullptr; }

int WineMajorVersion() {
    WineVersionFn* entry = WineVersionEntry();
    if (entry == nullptr) return 0;
    const char* version = entry();
    return version != nullptr ? std::atoi(version) : 0;
}

bool InstallerReadsDriverRegistry() {
    char driver[1025] = {};
    SQLGetPrivateProfileString(kEngineDriver, "Driver", "", driver, sizeof driver, "odbcinst.ini");
    return driver[0] != '\0';
}

std::optional<std::string_view> KnownStoredDifference(std::string_view key, const std::optional<std::string>& actual) {
    if (!OldWineInstaller() || key != "Driver") return std::nullopt;
    if (!actual)
        return "Wine's SQLWriteDSNToIni writes no Driver value (and, reading nothing of odbcinst.ini, the library "
               "finds no driver description for the client driver's file to give it)";
    // Only where this program sees the installer read nothing of the driver's registration: an
    // installer that reads it (Windows, Wine 10) gives the library the file's folder, and a bare
    // name is then the library's fault.
    if (*actual == "talclidr.dll" && !InstallerReadsDriverRegistry())
        return "Wine's SQLGetPrivateProfileString reads nothing of odbcinst.ini, so the library finds no driver "
               "file to put talclidr.dll beside";
    return std::nullopt;
}

std::optional<std::string_view> KnownRemovalDifference() {
    if (!OldWineInstaller()) return std::nullopt;
    return "Wine's SQLRemoveDSNFromIni answers TRUE and leaves the user data source in HKCU";
}

std::optional<std::string_view> KnownErrorRecordDifference() {
    if (!RunningOnWine()) return std::nullopt;
    return "Wine's SQLPostInstallerError is a stub; the record is read from Wine's trace of the call";
}

}  // namespace winetest
