// The file name of a loaded module.
#include <windows.h>

#include "loaded_modules.h"
#include "version_module.h"

#include <dlfcn.h>

#include <cstring>
#include <optional>
#include <string>

namespace {

// The file that holds the built-in "version.dll": the layer itself.
std::optional<std::string> LayerPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&GetModuleFileNameA), &info) == 0 || info.dli_fname == nullptr)
        return std::nullopt;
    return std::string(info.dli_fname);
}

}  // namespace

DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
    std::optional<std::string> path;
    if (hModule == nullptr) path = talwin::ExecutablePath();
    else if (talwin::IsVersionModule(hModule)) path = LayerPath();
    else path = talwin::LoadedModulePath(hModule);
    if (!path || path->empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (lpFilename == nullptr || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Too small a buffer gets the name cut to nSize - 1 characters, the result nSize.
    if (path->size() >= nSize) {
        std::memcpy(lpFilename, path->data(), nSize - 1);
        lpFilename[nSize - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    std::memcpy(lpFilename, path->c_str(), path->size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path->size());
}
