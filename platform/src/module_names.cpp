#include "module_names.h"

#include "linux_path.h"

#include <settings.h>

#include <dlfcn.h>
#include <link.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <strings.h>
#include <system_error>

namespace talwin {
namespace {

enum class Origin { Installer, DriverManager, EngineComponent, BuiltInVersion };

struct NameMapping {
    std::string_view win32Name;
    std::string_view linuxName;
    Origin origin;
};

constexpr std::array kModuleNames{
    NameMapping{"odbccp32.dll", "", Origin::Installer},
    NameMapping{"ODBC32.dll", "", Origin::DriverManager},
    NameMapping{"version.dll", "", Origin::BuiltInVersion},
    NameMapping{"talsvcmg.dll", "libtalsvcmg.so", Origin::EngineComponent},
    NameMapping{"TALMSG32.dll", "libtalmsg32.so", Origin::EngineComponent},
    NameMapping{"talclidr.dll", "libtalclidr.so", Origin::EngineComponent},
    NameMapping{"talengdr.dll", "libtalengdr.so", Origin::EngineComponent},
};

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

constexpr OdbcFamily kIodbc{"libiodbcinst.so.2", "libiodbc.so.2"};
constexpr OdbcFamily kUnixOdbc{"libodbcinst.so.2", "libodbc.so.2"};

// Whether a loaded object's file is named `soname`, or `soname` and a version after it. Asked
// first, since dlopen of a name that no loaded object answers to searches the library path for
// it and opens what it finds there, on every call.
bool AnyLoadedFileNamed(std::string_view soname) {
    struct Search {
        std::string_view soname;
        bool found;
    } search{soname, false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto* wanted = static_cast<Search*>(data);
            const std::string_view path = info->dlpi_name != nullptr ? info->dlpi_name : "";
            const std::size_t slash = path.rfind('/');
            const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
            wanted->found = file.substr(0, wanted->soname.size()) == wanted->soname;
            return wanted->found ? 1 : 0;
        },
        &search);
    return search.found;
}

bool IsLoadedByName(std::string_view soname) {
    if (!AnyLoadedFileNamed(soname)) return false;
    void* handle = dlopen(std::string(soname).c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);  // the look-up took a reference of its own
    return true;
}

std::string_view LinuxName(const NameMapping& mapping) {
    switch (mapping.origin) {
    case Origin::Installer: return ProcessOdbcFamily().installer;
    case Origin::DriverManager: return ProcessOdbcFamily().driverManager;
    default: return mapping.linuxName;
    }
}

const NameMapping* FindMapping(std::string_view fileName) {
    for (const auto& mapping : kModuleNames)
        if (SameNameIgnoringCase(mapping.win32Name, fileName)) return &mapping;
    return nullptr;
}

// An engine component named without a folder is the one installed beside us (or in the
// folder the settings name), else whatever the system's search finds.
std::string EngineComponentPath(std::string_view linuxName) {
    auto candidate = std::filesystem::path(kstr::ComponentDir()) / linuxName;
    std::error_code ignored;
    if (std::filesystem::exists(candidate, ignored)) return candidate.string();
    return std::string(linuxName);
}

}  // namespace

// iODBC's installer wins when both are loaded. An iODBC host (its administrator, its test
// program) often loads drivers that were linked with unixODBC's libodbcinst, so finding
// unixODBC's there says little; a unixODBC host almost never loads iODBC's installer, so
// finding iODBC's says the host is iODBC's. The installer errors and odbc.ini that count are
// those of the host.
const OdbcFamily& ProcessOdbcFamily() {
    if (IsLoadedByName(kIodbc.installer)) return kIodbc;
    return kUnixOdbc;
}

ModuleLocation LocateModule(std::string_view win32Name) {
    std::string path = ToLinuxPath(win32Name);
    auto slash = path.rfind('/');
    std::string_view fileName = slash == std::string::npos ? std::string_view(path)
                                                           : std::string_view(path).substr(slash + 1);
    const NameMapping* mapping = FindMapping(fileName);
    if (mapping == nullptr) return {ModuleLocation::Kind::File, path};
    if (mapping->origin == Origin::BuiltInVersion) return {ModuleLocation::Kind::BuiltInVersion, {}};
    const std::string linuxName(LinuxName(*mapping));
    if (slash != std::string::npos) return {ModuleLocation::Kind::File, path.substr(0, slash + 1) + linuxName};
    if (mapping->origin == Origin::EngineComponent)
        return {ModuleLocation::Kind::File, EngineComponentPath(linuxName)};
    return {ModuleLocation::Kind::File, linuxName};
}

std::string LinuxFilePath(std::string_view win32Name) {
    ModuleLocation location = LocateModule(win32Name);
    if (location.kind == ModuleLocation::Kind::BuiltInVersion) return ToLinuxPath(win32Name);
    return location.path;
}

}  // namespace talwin
