// The handle of a module that is already loaded, found by its name or by an address inside it;
// optionally pinned, so that it stays loaded until the process ends.
#include <windows.h>

#include "loaded_modules.h"
#include "module_names.h"
#include "version_module.h"

#include <dlfcn.h>
#include <link.h>

#include <string>

namespace {

// The loaded object that holds `address`, as the loader's handle of it; null when none does.
HMODULE ModuleHolding(const void* address) {
    Dl_info info{};
    link_map* owner = nullptr;
    if (dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0) return nullptr;
    return static_cast<HMODULE>(owner);
}

// The name dlopen knows a loaded module by; null for the program itself.
const char* LoaderName(HMODULE module) {
    if (module == talwin::MainProgramModule()) return nullptr;
    const auto* map = static_cast<const link_map*>(static_cast<void*>(module));
    return map->l_name;
}

}  // namespace

BOOL WINAPI GetModuleHandleExA(DWORD dwFlags, LPCSTR lpModuleName, HMODULE* phModule) {
    constexpr DWORD kKnownFlags = GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT |
                                  GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS;
    const bool pin = (dwFlags & GET_MODULE_HANDLE_EX_FLAG_PIN) != 0;
    const bool keepCount = (dwFlags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) != 0;
    if (phModule == nullptr || (dwFlags & ~kKnownFlags) != 0 || (pin && keepCount)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *phModule = nullptr;

    HMODULE module = nullptr;
    if (lpModuleName == nullptr) {
        module = talwin::MainProgramModule();
    } else if ((dwFlags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) != 0) {
        module = ModuleHolding(lpModuleName);
    } else {
        auto location = talwin::LocateModule(lpModuleName);
        if (location.kind == talwin::ModuleLocation::Kind::BuiltInVersion) {
            *phModule = talwin::VersionModule();
            return TRUE;
        }
        module = dlopen(location.path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (module != nullptr) dlclose(module);  // the look-up's own reference
    }
    if (module == nullptr || !talwin::IsLoadedModule(module)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }

    if (!keepCount) {
        // A reference of the caller's, released by FreeLibrary; a pinned module ignores that.
        HMODULE counted = dlopen(LoaderName(module), RTLD_LAZY | RTLD_NOLOAD | (pin ? RTLD_NODELETE : 0));
        if (counted != module) {
            if (counted != nullptr) dlclose(counted);
            SetLastError(ERROR_MOD_NOT_FOUND);
            return FALSE;
        }
    }
    *phModule = module;
    return TRUE;
}
