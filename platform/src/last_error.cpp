// The calling thread's last error, as Win32 keeps it, and the description a failure may leave
// with it (last_error_text.h).
#include <windows.h>

#include "last_error_text.h"

#include <string>
#include <utility>

namespace {
// Initial-exec TLS, as all of the layer's (platform/CMakeLists.txt says why).
thread_local DWORD tLastError = ERROR_SUCCESS;
thread_local std::string tLastErrorText;
}  // namespace

DWORD WINAPI GetLastError(void) { return tLastError; }

void WINAPI SetLastError(DWORD dwErrCode) {
    tLastError = dwErrCode;
    tLastErrorText.clear();
}

namespace talwin {

void SetLastErrorWithText(DWORD code, std::string text) {
    tLastError = code;
    tLastErrorText = std::move(text);
}

std::optional<std::string> LastErrorText(DWORD code) {
    if (code != tLastError || tLastErrorText.empty()) return std::nullopt;
    return tLastErrorText;
}

}  // namespace talwin
