// Registers the "Kestrine ODBC Engine Interface" driver, whose setup library is libtalsetup.so,
// and the client-interface driver in the system odbcinst.ini of the Driver Manager (unixODBC's:
// ODBCSYSINI, else its default; iODBC's: SYSODBCINSTINI, else /etc/odbcinst.ini), names both in
// iODBC's [ODBC Drivers] section and makes sure a system odbc.ini exists. On unixODBC the file is
// the one the package's `odbcinst -i -d -f` leaves.
#include "driver_registration.h"
#include "exit_status.h"
#include "odbc_paths.h"
#include "text_rules.h"

#include <odbcinst.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using kstr::tools::PrintableText;

// The command whose messages these are.
std::string_view gProgram = "kestrine-dsn";

struct DriverEntry {
    std::string name;
    std::vector<std::string> keys;  // "key=value"
};

// The attribute list of a driver entry: "name\0key=value\0...\0\0".
std::vector<char> AttributeList(const DriverEntry& entry) {
    std::vector<char> list(entry.name.begin(), entry.name.end());
    list.push_back('\0');
    for (const auto& key : entry.keys) {
        list.insert(list.end(), key.begin(), key.end());
        list.push_back('\0');
    }
    list.push_back('\0');
    return list;
}

// iODBC lists only the drivers that its [ODBC Drivers] section names "Installed" (its own
// SQLInstallDriverEx writes the line, unixODBC's does not). unixODBC reads no driver from it, and
// its odbcinst -q -d (2.3.11 and 2.3.12) lists the section as a driver: it is written for iODBC
// only.
constexpr const char* kInstalledDrivers = "ODBC Drivers";
constexpr const char* kDriversFile = "odbcinst.ini";

bool NameInstalledDriver(std::string_view name) {
    if (!kstr::tools::UsesIodbc()) return true;
    const std::string text(name);
    if (SQLWritePrivateProfileString(kInstalledDrivers, text.c_str(), "Installed", kDriversFile)) return true;
    std::cerr << gProgram << ": cannot name \"" << name << "\" in [" << kInstalledDrivers
              << "]: " << kstr::tools::InstallerErrors() << "\n";
    return false;
}

// Takes the driver's line out of [ODBC Drivers], and the section with the last line (on unixODBC,
// the line that earlier releases of this command wrote there). iODBC's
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

// Every name and value of the entries is one the file can hold: a control character would end
// its line or its entry in the list, and the rest would be keys or sections of its own.
bool EntriesAreWritable(const std::vector<DriverEntry>& entries) {
    const auto writable = [](std::string_view what, std::string_view text) {
        const size_t at = kstr::tools::FirstControlCharacter(text);
        if (at == std::string_view::npos) return true;
        std::cerr << gProgram << ": " << what << ", \"" << PrintableText(text) << "\", holds a control character ("
                  << kstr::tools::ControlCharacterName(text[at])
                  << ") that odbcinst.ini cannot hold; nothing was registered\n";
        return false;
    };
    for (const auto& entry : entries) {
        if (!writable("the driver name", entry.name)) return false;
        for (std::string_view pair : entry.keys) {
            const size_t equals = pair.find('=');
            if (!writable("the value of " + std::string(pair.substr(0, equals)), pair.substr(equals + 1)))
                return false;
        }
    }
    return true;
}

// Whether odbcinst.ini holds an entry of that name (with any key at all).
bool IsRegistered(const std::string& name) {
    char keys[64] = {};
    return SQLGetPrivateProfileString(name.c_str(), nullptr, "", keys, sizeof(keys), "odbcinst.ini") > 0 &&
           keys[0] != '\0';
}

std::string RegisteredValue(const std::string& name, const char* key) {
    char value[FILENAME_MAX + 1] = {};
    SQLGetPrivateProfileString(name.c_str(), key, "", value, sizeof(value), "odbcinst.ini");
    return value;
}

// An entry that holds every key given, with the same value: registering the same files again
// would only raise its usage count, so that one unregister would no longer take it out.
bool RegisteredAsGiven(const DriverEntry& entry) {
    if (!IsRegistered(entry.name)) return false;
    for (std::string_view pair : entry.keys) {
        const size_t equals = pair.find('=');
        const std::string key(pair.substr(0, equals));
        if (RegisteredValue(entry.name, key.c_str()) != pair.substr(equals + 1)) return false;
    }
    return true;
}

bool InstallDriver(const DriverEntry& entry) {
    if (RegisteredAsGiven(entry)) {
        const std::string usage = RegisteredValue(entry.name, "UsageCount");
        std::cout << "\"" << entry.name << "\" is registered already with these files"
                  << (usage.empty() ? "" : " (usage count " + usage + ")") << "; nothing was changed\n";
        return true;
    }
    const bool again = IsRegistered(entry.name);
    std::vector<char> list = AttributeList(entry);
    char pathOut[FILENAME_MAX + 1] = {};
    WORD pathLength = 0;
    DWORD usage = 0;
    if (!SQLInstallDriverEx(list.data(), nullptr, pathOut, sizeof(pathOut) - 1, &pathLength,
                            ODBC_INSTALL_COMPLETE, &usage)) {
        std::cerr << gProgram << ": cannot register \"" << entry.name << "\": "
                  << kstr::tools::InstallerErrors() << "\n";
        return false;
    }
    if (!NameInstalledDriver(entry.name)) return false;
    if (again)
        std::cout << "\"" << entry.name << "\" was registered already; " << usage
                  << (usage == 1 ? " installation uses" : " installations use") << " it now\n";
    else
        std::cout << "Registered \"" << entry.name << "\"\n";
    return true;
}

bool RemoveDriver(std::string_view name) {
    DWORD usage = 0;
    std::string text(name);
    if (!IsRegistered(text)) {
        std::cout << "\"" << name << "\" is not registered; nothing to unregister\n";
        return true;
    }
    if (!SQLRemoveDriver(text.c_str(), 0, &usage)) {
        std::cerr << gProgram << ": cannot unregister \"" << name << "\": "
                  << kstr::tools::InstallerErrors() << "\n";
        return false;
    }
    if (usage > 0) {
        std::cout << "\"" << name << "\" stays registered: " << usage
                  << (usage == 1 ? " other installation uses" : " other installations use") << " it\n";
    } else {
        UnnameInstalledDriver(name);
        std::cout << "Unregistered \"" << name << "\"\n";
    }
    return true;
}

fs::path SystemOdbcIni() { return fs::path(kstr::tools::SystemIniFolder()) / "odbc.ini"; }

// A file of the registration that is a link to nothing: writing it would create the link's
// target, wherever it points.
bool IsDanglingLink(const fs::path& file) {
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(file, error)) && !fs::exists(file, error);
}

bool NoDanglingLinks() {
    for (const fs::path& file : {fs::path(kstr::tools::SystemIniFolder()) / "odbcinst.ini", SystemOdbcIni()}) {
        if (!IsDanglingLink(file)) continue;
        std::error_code error;
        std::cerr << gProgram << ": " << PrintableText(file.string()) << " is a link to "
                  << PrintableText(fs::read_symlink(file, error).string())
                  << ", which does not exist; no file is made through a link, and nothing was registered\n";
        return false;
    }
    return true;
}

// unixODBC's requests on system data sources fail while the system odbc.ini does not exist.
bool EnsureSystemOdbcIni() {
    const fs::path file = SystemOdbcIni();
    std::error_code error;
    if (fs::exists(file, error)) return true;
    fs::create_directories(file.parent_path(), error);
    // O_EXCL: a link put there since the check is not followed.
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        std::cerr << gProgram << ": cannot create " << PrintableText(file.string()) << ": " << std::strerror(errno)
                  << "\n";
        return false;
    }
    ::close(descriptor);
    std::cout << "Created " << PrintableText(file.string()) << "\n";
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
    // An absolute folder replaces the program's own.
    return (self.parent_path() / KESTRINE_LIB_FROM_BIN).lexically_normal();
}

int UnregisterDrivers(std::string_view program) {
    gProgram = program;
    SystemDrivers system;
    bool removed = RemoveDriver(kEngineDriverName);
    removed = RemoveDriver(kClientDriverName) && removed;
    return removed ? kDone : kFailed;
}

int RegisterDrivers(const fs::path& libDir, std::string_view program) {
    gProgram = program;
    std::error_code error;
    const fs::path absolute = fs::absolute(libDir, error);
    const std::string setup = (absolute / "libtalsetup.so").string();
    SystemDrivers system;
    // The client driver serves both entries: a data source of the engine interface connects
    // through it too.
    const std::string driver = (absolute / "libtalclidr.so").string();
    const std::vector<DriverEntry> entries = {
        {kEngineDriverName,
         {"Description=Kestrine ODBC Engine Interface", "Driver=" + driver, "Setup=" + setup, "Setup64=" + setup,
          "FileUsage=1"}},
        {kClientDriverName, {"Description=Kestrine ODBC Client Interface", "Driver=" + driver, "FileUsage=1"}},
    };
    if (!EntriesAreWritable(entries)) return kFailed;
    // Every file that the entries name must be there: the Driver Manager loads the driver.
    for (const char* file : {"libtalsetup.so", "libtalclidr.so"}) {
        if (!fs::exists(absolute / file, error)) {
            std::cerr << gProgram << ": no " << file << " in \"" << PrintableText(absolute.string())
                      << "\" (see --lib-dir)\n";
            return kFailed;
        }
    }
    if (!NoDanglingLinks()) return kFailed;
    bool ok = true;
    for (const auto& entry : entries) ok = InstallDriver(entry) && ok;
    ok = EnsureSystemOdbcIni() && ok;
    return ok ? kDone : kFailed;
}

}  // namespace kstr::tools
