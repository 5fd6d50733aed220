#include "loaded_modules.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <system_error>

namespace talwin {

HMODULE MainProgramModule() {
    // The program's own handle needs no reference counting: dlclose on it does nothing.
    static HMODULE self = dlopen(nullptr, RTLD_NOW);
    return self;
}

// The loader's handles are the entries of its list of loaded objects; a candidate is only ever
// compared with them, never read, so a stray value cannot crash us.
bool IsLoadedModule(HMODULE module) {
    if (module == nullptr) return false;
    link_map* map = nullptr;
    if (dlinfo(MainProgramModule(), RTLD_DI_LINKMAP, &map) != 0) return false;
    while (map != nullptr && map->l_prev != nullptr) map = map->l_prev;
    for (; map != nullptr; map = map->l_next)
        if (static_cast<void*>(map) == module) return true;
    return false;
}

std::string ExecutablePath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::optional<std::string> LoadedModulePath(HMODULE module) {
    if (!IsLoadedModule(module)) return std::nullopt;
    if (module == MainProgramModule()) return ExecutablePath();
    link_map* map = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr)
        return std::nullopt;
    std::string name = map->l_name;
    if (name.empty()) return ExecutablePath();
    std::error_code error;
    auto absolute = std::filesystem::absolute(name, error);
    return error ? name : absolute.lexically_normal().string();
}

}  // namespace talwin
