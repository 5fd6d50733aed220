// Loading modules and finding their exports, on the dynamic loader.
#include <windows.h>

#include "loaded_modules.h"
#include "module_names.h"
#include "version_module.h"

#include <talwin/engine_modules.h>

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <string>
#include <string_view>

namespace {

std::atomic<UINT> gErrorMode{0};

// ELF names cannot hold '@': a decorated export "_Name@N" is the symbol "_Name$N".
std::string ElfSymbolName(std::string_view win32Name) {
    std::string symbol(win32Name);
    for (char& c : symbol)
        if (c == '@') c = '$';
    return symbol;
}

// Win32 finds only what the module itself exports; dlsym also searches the module's
// dependencies, so a symbol defined elsewhere does not count.
bool DefinedIn(HMODULE module, void* symbol) {
    link_map* owner = nullptr;
    link_map* wanted = nullptr;
    Dl_info info{};
    if (dladdr1(symbol, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0) return false;
    if (dlinfo(module, RTLD_DI_LINKMAP, &wanted) != 0) return false;
    return owner == wanted;
}

}  // namespace

HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName) {
    if (lpLibFileName == nullptr || *lpLibFileName == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto location = talwin::LocateModule(lpLibFileName);
    if (location.kind == talwin::ModuleLocation::Kind::BuiltInVersion) return talwin::VersionModule();
    void* handle = dlopen(location.path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return handle;
}

// LoadLibraryA already looks for an engine component named without a folder in the component
// folder, and a shared library's own dependencies are its own business.
HMODULE talwin::LoadEngineModule(LPCSTR lpszFile) { return LoadLibraryA(lpszFile); }

BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
    if (talwin::IsVersionModule(hLibModule)) return TRUE;
    if (!talwin::IsLoadedModule(hLibModule)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (dlclose(hLibModule) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
    // An ordinal is a small number in place of the name; our modules export by name only.
    if (lpProcName == nullptr || IS_INTRESOURCE(lpProcName)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    if (talwin::IsVersionModule(hModule)) {
        if (FARPROC proc = talwin::VersionModuleProc(lpProcName)) return proc;
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    HMODULE module = hModule != nullptr ? hModule : talwin::MainProgramModule();
    if (!talwin::IsLoadedModule(module)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    void* symbol = dlsym(module, ElfSymbolName(lpProcName).c_str());
    if (symbol == nullptr || !DefinedIn(module, symbol)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

UINT WINAPI SetErrorMode(UINT uMode) { return gErrorMode.exchange(uMode); }
