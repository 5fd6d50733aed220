// LoadStringA: a string of a module's string table.
#include <windows.h>

#include <talwin/text.h>

#include "module_resources.h"

#include <cstring>

int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
    if (lpBuffer == nullptr || cchBufferMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string_view text;
    // A missing string still leaves the caller an empty, terminated buffer.
    if (!talwin::FindModuleString(hInstance, uID, text)) {
        *lpBuffer = '\0';
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    // One byte is held back for the terminator: a buffer of 8 has room for 7 bytes of text. The
    // returned length leaves the terminator out.
    size_t length = talwin::TextFitLength(text, static_cast<size_t>(cchBufferMax) - 1);
    std::memcpy(lpBuffer, text.data(), length);
    lpBuffer[length] = '\0';
    return static_cast<int>(length);
}
