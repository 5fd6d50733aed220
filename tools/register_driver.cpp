// Registers the "Kestrine ODBC Engine Interface" driver, whose setup library is libtalsetup.so,
// and the client-interface driver in the system odbcinst.ini of the Driver Manager (unixODBC's:
// ODBCSYSINI, else its default; iODBC's: SYSODBCINSTINI, else /etc/odbcinst.ini), names both in
// its [ODBC Drivers] section and makes sure a system odbc.ini exists.
#include "driver_registration.h"
#include "odbc_paths.h"

#include <odbcinst.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The command whose messages these are.
std::string_view gProgram = "kestrine-dsn";

// The attribute list of a driver entry: "name\0key=value\0...\0\0".
std::vector<char> DriverEntry(std::string_view name, const std::vector<std::string>& keys) {
    std::vector<char> entry(name.begin(), name.end());
    entry.push_back('\0');
    for (const auto& key : keys) {
        entry.insert(entry.end(), key.begin(), key.end());
        entry.push_back('\0');
    }
    entry.push_back('\0');
    return entry;
}

// iODBC lists only the drivers that its [ODBC Drivers] section names "Installed" (its own
// SQLInstallDriverEx writes the line, unixODBC's does not); unixODBC reads no driver from it.
constexpr const char* kInstalledDrivers = "ODBC Drivers";
constexpr const char* kDriversFile = "odbcinst.ini";

bool NameInstalledDriver(std::string_view name) {
    const std::string text(name);
    if (SQLWritePrivateProfileString(kInstalledDrivers, text.c_str(), "Installed", kDriversFile)) return true;
    std::cerr << gProgram << ": cannot name \"" << name << "\" in [" << kInstalledDrivers
              << "]: " << kstr::tools::InstallerErrors() << "\n";
    return false;
}

// Takes the driver's line out of [ODBC Drivers], and the section with the last line. iODBC's
// SQLRemoveDriver takes the line out itself and leaves the section, which its installer cannot
// delete safely when it opens the file (it reads before the file's first entry).
void UnnameInstalledDriver(std::string_view name) {
    if (kstr::tools::UsesIodbc()) return;
    const std::string text(name);
    SQLWritePrivateProfileString(kInstalledDrivers, text.c_str(), nullptr, kDriversFile);
    char names[4096] = {};
    int length = SQLGetPrivateProfileString(kInstalledDrivers, nullptr, "", names, sizeof(names), kDriversFile);
    if (length <= 0 || names[0] == '\0') SQLWritePrivateProfileString(kInstalledDrivers, nullptr, nullptr, kDriversFile);
}

bool InstallDriver(std::string_view name, const std::vector<std::string>& keys) {
    std::vector<char> entry = DriverEntry(name, keys);
    char pathOut[FILENAME_MAX + 1] = {};
    WORD pathLength = 0;
    DWORD usage = 0;
    if (!SQLInstallDriverEx(entry.data(), nullptr, pathOut, sizeof(pathOut) - 1, &pathLength,
                            ODBC_INSTALL_COMPLETE, &usage)) {
        std::cerr << gProgram << ": cannot register \"" << name << "\": "
                  << kstr::tools::InstallerErrors() << "\n";
        return false;
    }
    if (!NameInstalledDriver(name)) return false;
    std::cout << "Registered \"" << name << "\"\n";
    return true;
}

bool RemoveDriver(std::string_view name) {
    DWORD usage = 0;
    std::string text(name);
    if (!SQLRemoveDriver(text.c_str(), 0, &usage)) {
        std::cerr << gProgram << ": cannot unregister \"" << name << "\": "
                  << kstr::tools::InstallerErrors() << "\n";
        return false;
    }
    if (usage > 0) {
        std::cout << "\"" << name << "\" stays registered: " << usage << " other installations use it\n";
    } else {
        UnnameInstalledDriver(name);
        std::cout << "Unregistered \"" << name << "\"\n";
    }
    return true;
}

// unixODBC's requests on system data sources fail while the system odbc.ini does not exist.
bool EnsureSystemOdbcIni() {
    fs::path file = fs::path(kstr::tools::SystemIniFolder()) / "odbc.ini";
    std::error_code error;
    if (fs::exists(file, error)) return true;
    fs::create_directories(file.parent_path(), error);
    std::ofstream out(file);
    if (!out) {
        std::cerr << gProgram << ": cannot create " << file << "\n";
        return false;
    }
    std::cout << "Created " << file.string() << "\n";
    return true;
}

// The drivers are the system's: unixODBC registers them there in any mode, iODBC only in the
// system mode (else in the user's odbcinst.ini).
class SystemDrivers {
public:
    SystemDrivers() { SQLSetConfigMode(ODBC_SYSTEM_DSN); }
    ~SystemDrivers() { SQLSetConfigMode(ODBC_BOTH_DSN); }
    SystemDrivers(const SystemDrivers&) = delete;
    SystemDrivers& operator=(const SystemDrivers&) = delete;
};

}  // namespace

namespace kstr::tools {

fs::path DefaultLibDir() {
    std::error_code error;
    fs::path self = fs::canonical("/proc/self/exe", error);
    return self.parent_path().parent_path() / "lib" / "kestrine";
}

int UnregisterDrivers(std::string_view program) {
    gProgram = program;
    SystemDrivers system;
    bool removed = RemoveDriver(kstr::tools::kEngineDriverName);
    removed = RemoveDriver(kstr::tools::kClientDriverName) && removed;
    return removed ? 0 : 1;
}

int RegisterDrivers(const fs::path& libDir, std::string_view program) {
    gProgram = program;
    std::error_code error;
    fs::path absolute = fs::absolute(libDir, error);
    // Every file that the entries name must be there: the Driver Manager loads the driver.
    for (const char* file : {"libtalsetup.so", "libtalclidr.so"}) {
        if (!fs::exists(absolute / file, error)) {
            std::cerr << gProgram << ": no " << file << " in " << absolute << " (see --lib-dir)\n";
            return 1;
        }
    }
    const std::string setup = (absolute / "libtalsetup.so").string();
    SystemDrivers system;
    // The client driver serves both entries: a data source of the engine interface connects
    // through it too.
    const std::string driver = (absolute / "libtalclidr.so").string();
    bool ok = InstallDriver(kstr::tools::kEngineDriverName,
                            {"Description=Kestrine ODBC Engine Interface", "Driver=" + driver, "Setup=" + setup,
                             "Setup64=" + setup, "FileUsage=1"});
    ok = InstallDriver(kstr::tools::kClientDriverName,
                       {"Description=Kestrine ODBC Client Interface", "Driver=" + driver, "FileUsage=1"}) &&
         ok;
    ok = EnsureSystemOdbcIni() && ok;
    return ok ? 0 : 1;
}

}  // namespace kstr::tools
