/*
 * Decides whether a data source's "Driver" value means this driver. The constructor reads both
 * drivers' registered library paths from odbcinst.ini once; IsThisDriver then tests a value
 * against the descriptions, those paths and the known file names.
 */
#include "driver_identity.h"

#include "odbc_paths.h"
#include "text_rules.h"

#include <odbcinst.h>

#include <array>

namespace kstr::tools {
namespace {

// The files the setup library stores as "Driver", by name, wherever they are installed.
constexpr std::array<std::string_view, 2> kDriverLibraries = {"libtalclidr.so", "libtalengdr.so"};

std::string RegisteredDriverFile(const char* driver) {
    char value[4096] = {};
    SQLGetPrivateProfileString(driver, "Driver", "", value, sizeof(value), "odbcinst.ini");
    return value;
}

}  // namespace

DriverIdentity::DriverIdentity()
    : engineFile_(RegisteredDriverFile(kEngineDriverName)), clientFile_(RegisteredDriverFile(kClientDriverName)) {}

bool DriverIdentity::IsThisDriver(std::string_view driverKey) const {
    // An unregistered driver leaves its stored path empty, and without this test an empty key
    // would equal it.
    if (driverKey.empty()) return false;
    if (EqualsNoCase(driverKey, kEngineDriverName) || EqualsNoCase(driverKey, kClientDriverName)) return true;
    if (driverKey == engineFile_ || driverKey == clientFile_) return true;
    // A path other than the registered one still matches by its last part: "/old/libtalclidr.so"
    // is compared as "libtalclidr.so".
    size_t slash = driverKey.rfind('/');
    std::string_view file = slash == std::string_view::npos ? driverKey : driverKey.substr(slash + 1);
    for (std::string_view library : kDriverLibraries)
        if (EqualsNoCase(file, library)) return true;
    return false;
}

}  // namespace kstr::tools
