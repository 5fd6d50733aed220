// The engine's DLLs beside TALSETUP.DLL. The ODBC installer loads TALSETUP.DLL by its full name,
// but Windows then looks for a DLL named without a folder (talsvcmg.dll, TALMSG32.dll) in the
// program's folder, the system folders, the current folder and the PATH, never in TALSETUP.DLL's
// own; nor does it look there for a DLL's imports unless the DLL was loaded with
// LOAD_WITH_ALTERED_SEARCH_PATH. So a bare engine name is tried beside TALSETUP.DLL first, and
// every engine DLL is loaded so that its own imports come from its folder.
#include <talwin/engine_modules.h>

namespace talwin {
namespace {

bool NamesAFolder(LPCSTR lpszFile) {
    for (LPCSTR p = lpszFile; *p != '\0'; p++)
        if (*p == '\\' || *p == '/' || *p == ':') return true;
    return false;
}

// "C:\..." or "\\server\...": the only names LOAD_WITH_ALTERED_SEARCH_PATH is defined for.
bool IsFullPath(LPCSTR lpszFile) {
    const bool drive = ((lpszFile[0] >= 'A' && lpszFile[0] <= 'Z') || (lpszFile[0] >= 'a' && lpszFile[0] <= 'z')) &&
                       lpszFile[1] == ':' && (lpszFile[2] == '\\' || lpszFile[2] == '/');
    const bool share = (lpszFile[0] == '\\' || lpszFile[0] == '/') && (lpszFile[1] == '\\' || lpszFile[1] == '/');
    return drive || share;
}

HMODULE LoadFullPath(LPCSTR lpszFile) {
    return IsFullPath(lpszFile) ? LoadLibraryExA(lpszFile, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH) : LoadLibraryA(lpszFile);
}

}  // namespace

std::string SetupLibraryFolder() {
    HMODULE self = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&SetupLibraryFolder), &self))
        return {};
    std::string name(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetModuleFileNameA(self, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        if (name.size() >= 32768) return {};
        name.resize(name.size() * 2);
    }
    const std::string::size_type separator = name.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : name.substr(0, separator + 1);
}

HMODULE LoadEngineModule(LPCSTR lpszFile) {
    if (lpszFile == nullptr || *lpszFile == '\0' || NamesAFolder(lpszFile)) return LoadFullPath(lpszFile);
    const std::string folder = SetupLibraryFolder();
    if (!folder.empty()) {
        const std::string beside = folder + lpszFile;
        // A file that is there but does not load fails as itself: another copy found through the
        // PATH would be a different engine's.
        if (GetFileAttributesA(beside.c_str()) != INVALID_FILE_ATTRIBUTES) return LoadFullPath(beside.c_str());
    }
    return LoadLibraryA(lpszFile);
}

}  // namespace talwin
