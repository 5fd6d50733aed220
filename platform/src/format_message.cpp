// FormatMessageA from the system's table, and LocalFree for the buffers it allocates.
//
// The system's table holds a description of every error code this layer sets, worded for this
// system; each ends in a line break, as descriptions of the system do, so that a caller who
// appends a sentence of its own starts it on a line of its own. A code without a description
// fails with ERROR_MR_MID_NOT_FOUND. A failure that left a description of its own
// (last_error_text.h) is described by that text while its code is the thread's last error. The descriptions are English: a language other than the
// neutral ones (the user's or the system's default) and English is not found.
//
// Local memory is global memory here, as on 32-bit Windows: a buffer of FormatMessageA is a
// fixed global block, and LocalFree is GlobalFree.
#include <windows.h>

#include "last_error_text.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr DWORD kErrorMessageNotFound = 317;        // ERROR_MR_MID_NOT_FOUND
constexpr DWORD kErrorLanguageNotFound = 1815;      // ERROR_RESOURCE_LANG_NOT_FOUND
constexpr DWORD kFormatMessageMaxWidthMask = 0xFF;  // FORMAT_MESSAGE_MAX_WIDTH_MASK
constexpr WORD kLangEnglish = 0x09;

struct ErrorDescription {
    DWORD code;
    std::string_view text;
};

// Every code that the layer's calls leave in the thread's last error.
constexpr ErrorDescription kDescriptions[] = {
    {ERROR_SUCCESS, "The operation succeeded.\n"},
    {ERROR_FILE_NOT_FOUND, "The file cannot be found.\n"},
    {ERROR_PATH_NOT_FOUND, "The folder cannot be found.\n"},
    {ERROR_ACCESS_DENIED, "Permission to access this item is denied.\n"},
    {ERROR_INVALID_HANDLE, "The handle is not valid.\n"},
    {ERROR_NOT_ENOUGH_MEMORY, "There is not enough memory to complete the operation.\n"},
    {ERROR_INVALID_DATA, "The data is not valid.\n"},
    {ERROR_NOT_SAME_DEVICE, "The file cannot be moved to a different file system.\n"},
    {ERROR_NO_MORE_FILES, "No more files match.\n"},
    {31, "A device of the system does not work.\n"},                              // ERROR_GEN_FAILURE
    {32, "The file is in use by another process.\n"},                             // ERROR_SHARING_VIOLATION
    {ERROR_LOCK_VIOLATION, "Another process has locked a part of the file.\n"},
    {ERROR_NOT_SUPPORTED, "The request is not supported.\n"},
    {80, "The file exists already.\n"},                                           // ERROR_FILE_EXISTS
    {ERROR_INVALID_PARAMETER, "A parameter is not valid.\n"},
    {112, "There is not enough space on the disk.\n"},                            // ERROR_DISK_FULL
    {ERROR_INSUFFICIENT_BUFFER, "The buffer given is too small for the data.\n"},
    {ERROR_INVALID_NAME, "The name of the file or folder is not valid.\n"},
    {ERROR_MOD_NOT_FOUND, "The module cannot be found.\n"},
    {ERROR_PROC_NOT_FOUND, "The function cannot be found in the module.\n"},
    {145, "The folder is not empty.\n"},                                          // ERROR_DIR_NOT_EMPTY
    {ERROR_ALREADY_EXISTS, "The item exists already.\n"},
    {ERROR_BAD_EXE_FORMAT, "The file is not a module this system can load.\n"},
    {206, "The file name or path is too long.\n"},                                // ERROR_FILENAME_EXCED_RANGE
    {ERROR_INVALID_WINDOW_HANDLE, "The window handle is not valid.\n"},
    {ERROR_INVALID_INDEX, "The index is not valid.\n"},
    {ERROR_CONTROL_ID_NOT_FOUND, "The control cannot be found.\n"},
    {ERROR_NOT_CHILD_WINDOW, "The window is not a child window.\n"},
    {ERROR_RESOURCE_DATA_NOT_FOUND, "The resource data cannot be found in the module.\n"},
    {ERROR_RESOURCE_TYPE_NOT_FOUND, "The resource type cannot be found in the module.\n"},
    {ERROR_RESOURCE_NAME_NOT_FOUND, "The resource cannot be found in the module.\n"},
    {ERROR_DEVICE_NOT_AVAILABLE, "The device cannot be used for this.\n"},
};

const ErrorDescription* FindDescription(DWORD code) {
    auto found = std::find_if(std::begin(kDescriptions), std::end(kDescriptions),
                              [code](const ErrorDescription& d) { return d.code == code; });
    return found != std::end(kDescriptions) ? found : nullptr;
}

bool LanguageAvailable(DWORD languageId) {
    WORD primary = static_cast<WORD>(languageId & 0x3FF);
    return primary == LANG_NEUTRAL || primary == kLangEnglish;
}

DWORD Fail(DWORD error) {
    SetLastError(error);
    return 0;
}

}  // namespace

DWORD WINAPI FormatMessageA(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId,
                            LPSTR lpBuffer, DWORD nSize, va_list* Arguments) {
    (void)lpSource;   // only read for messages of a module or a string
    (void)Arguments;  // no description of the system's table has inserts
    constexpr DWORD kUnderstood = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                                  FORMAT_MESSAGE_FROM_SYSTEM | kFormatMessageMaxWidthMask;
    if (!(dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) || (dwFlags & ~kUnderstood) || lpBuffer == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!LanguageAvailable(dwLanguageId)) return Fail(kErrorLanguageNotFound);
    const ErrorDescription* description = FindDescription(dwMessageId);
    if (description == nullptr) return Fail(kErrorMessageNotFound);

    const std::optional<std::string> own = talwin::LastErrorText(dwMessageId);
    const std::string_view text = own ? std::string_view(*own) : description->text;
    LPSTR output = lpBuffer;
    if (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        // The buffer argument then receives the address of a block of at least nSize bytes.
        SIZE_T bytes = std::max<SIZE_T>(text.size() + 1, nSize);
        output = static_cast<LPSTR>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, bytes));
        if (output == nullptr) return Fail(ERROR_NOT_ENOUGH_MEMORY);
        *reinterpret_cast<LPSTR*>(lpBuffer) = output;
    } else if (nSize < text.size() + 1) {
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(output, text.data(), text.size());
    output[text.size()] = '\0';
    return static_cast<DWORD>(text.size());
}

HLOCAL WINAPI LocalFree(HLOCAL hMem) { return GlobalFree(hMem); }
