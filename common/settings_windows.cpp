// The settings whose defaults are the system's own, on Windows: the data folder under the user's
// local application data, the system directory, and the folder of the DLL holding this code.
#include "settings.h"
#include "settings_environment.h"

#include <windows.h>

#include <filesystem>

namespace kstr {
namespace {

constexpr char kDataFolderName[] = "Kestrine";

std::string ParentFolder(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

}  // namespace

// Windows starts no program with rights other than those of the user who started it.
std::string FromTrustedEnvironment(const char* name) { return FromEnvironment(name); }

// KSTR_DATA_DIR, else %LOCALAPPDATA%\Kestrine, else %APPDATA%\Kestrine: folders of the user's own
// profile. Without either there is no data folder, never a shared one.
std::string DataDir() {
    if (auto value = FromEnvironment("KSTR_DATA_DIR"); !value.empty()) return value;
    for (const char* variable : {"LOCALAPPDATA", "APPDATA"}) {
        if (auto folder = FromEnvironment(variable); !folder.empty()) return folder + "\\" + kDataFolderName;
    }
    return {};
}

std::string SystemDir(std::string_view) {
    if (auto value = FromEnvironment("TALSETUP_SYSTEM_DIR"); !value.empty()) return value;
    char folder[MAX_PATH + 1] = {};
    const UINT length = GetSystemDirectoryA(folder, sizeof folder);
    if (length == 0 || length >= sizeof folder) return {};
    return std::string(folder, length);
}

std::string InstallDir() {
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&InstallDir), &module))
        return ".";
    std::string name(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetModuleFileNameA(module, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return ".";
        if (length < name.size()) {
            name.resize(length);
            return ParentFolder(name);
        }
        name.resize(name.size() * 2);
    }
}

}  // namespace kstr
