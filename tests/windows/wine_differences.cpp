/*
 * Decides whether a result that departs from the expected one is a known trait of Wine's
 * installer, and gives the reason as text for the report. Each question first asks RunningOnWine,
 * so on Windows the answer is nothing and the caller counts a failure.
 */
#include "wine_differences.h"

#include <windows.h>

namespace winetest {

bool RunningOnWine() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::optional<std::string_view> KnownStoredDifference(std::string_view key, const std::optional<std::string>& actual) {
    if (!RunningOnWine() || key != "Driver") return std::nullopt;
    if (!actual)
        return "Wine's SQLWriteDSNToIni writes no Driver value (and, reading nothing of odbcinst.ini, the library "
               "finds no driver description for the client driver's file to give it)";
    // Only the bare file name is excused; a Driver value with a wrong folder falls through and
    // counts as a failure.
    if (*actual == "talclidr.dll")
        return "Wine's SQLGetPrivateProfileString reads nothing of odbcinst.ini, so the library finds no driver "
               "file to put talclidr.dll beside";
    return std::nullopt;
}

std::optional<std::string_view> KnownRemovalDifference() {
    if (!RunningOnWine()) return std::nullopt;
    return "Wine's SQLRemoveDSNFromIni answers TRUE and leaves the user data source in HKCU";
}

std::optional<std::string_view> KnownErrorRecordDifference() {
    if (!RunningOnWine()) return std::nullopt;
    return "Wine's SQLPostInstallerError is a stub; the record is read from Wine's trace of the call";
}

}  // namespace winetest
