#include "settings.h"
#include "settings_environment.h"

#include <dlfcn.h>
#include <link.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace kstr {
namespace {

std::string ParentFolder(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

// Where the dynamic loader finds the installer library for a plain request of its name.
std::string FolderOfLoadedInstaller(const std::string& installerFile) {
    void* handle = dlopen(installerFile.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) return {};
    std::string folder;
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr)
        folder = ParentFolder(map->l_name);
    dlclose(handle);
    return folder;
}

// The home folder of the user's own entry in the password database, when HOME is not set.
std::string HomeOfPasswordEntry() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr)
        return {};
    return found->pw_dir;
}

}  // namespace

std::string FromTrustedEnvironment(const char* name) {
    const char* value = secure_getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// With raised rights every variable is passed over: the folder is that of the effective user's
// password entry.
std::string DataDir() {
    if (auto value = FromTrustedEnvironment("KSTR_DATA_DIR"); !value.empty()) return value;
    // XDG_DATA_HOME counts only as an absolute path; a relative value is ignored, as desktop tools do.
    if (auto xdg = FromTrustedEnvironment("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') return xdg + "/kestrine";
    auto home = FromTrustedEnvironment("HOME");
    if (home.empty()) home = HomeOfPasswordEntry();
    // Never a folder that other users share: no home at all means no data folder.
    if (home.empty()) return {};
    return home + "/.local/share/kestrine";
}

std::string SystemDir(std::string_view installerFile) {
    if (auto value = FromTrustedEnvironment("TALSETUP_SYSTEM_DIR"); !value.empty()) return value;
    if (auto folder = FolderOfLoadedInstaller(std::string(installerFile)); !folder.empty()) return folder;
    return "/usr/lib";
}

std::string InstallDir() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&InstallDir), &info) != 0 && info.dli_fname != nullptr) {
        std::error_code error;
        auto real = std::filesystem::canonical(info.dli_fname, error);
        return ParentFolder(error ? std::string(info.dli_fname) : real.string());
    }
    return ".";
}

}  // namespace kstr
