/*
 * Does the work of SharedLibrary with the Windows loader: a module handle belongs to one object at
 * a time, moves with it and is freed by its last owner, while a failed load gives an empty object
 * and an error text with the system's number.
 */
#include "shared_library.h"

#include <windows.h>

namespace kstr::clidr {
namespace {

HMODULE AsModule(void* handle) { return static_cast<HMODULE>(handle); }

// The system's text for a load failure, with its number.
std::string LoadError(DWORD code) {
    char text[512] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                  sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' ')) --length;
    std::string reason(text, length);
    // FormatMessageA gives length 0 when it has no text for the code; the number is still added,
    // so code 126 would then read "the file cannot be loaded (error 126)".
    if (reason.empty()) reason = "the file cannot be loaded";
    return reason + " (error " + std::to_string(code) + ")";
}

}  // namespace

SharedLibrary::~SharedLibrary() {
    if (handle_ != nullptr) FreeLibrary(AsModule(handle_));
}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        if (handle_ != nullptr) FreeLibrary(AsModule(handle_));
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

// The DLLs a component imports are looked for in its own folder first, as the engine installs
// its components side by side.
SharedLibrary SharedLibrary::Load(const std::string& path, std::string& error) {
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    // GetLastError is read at once, since a later system call may overwrite it.
    if (module == nullptr) error = LoadError(GetLastError());
    return SharedLibrary(module);
}

void* SharedLibrary::OwnHandle() {
    HMODULE module = nullptr;
    // The module is found by an address in its code, whatever its file is called, and its
    // reference count is left alone, so no FreeLibrary is owed.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&SharedLibrary::OwnHandle), &module))
        return nullptr;
    return module;
}

void* SharedLibrary::Symbol(const char* name) const {
    return handle_ != nullptr ? reinterpret_cast<void*>(GetProcAddress(AsModule(handle_), name)) : nullptr;
}

}  // namespace kstr::clidr
