// A failure whose cause the table of descriptions cannot tell (which terminal could not draw)
// leaves a description of its own beside the thread's last error. FormatMessageA gives it for
// that code for as long as the code is the thread's last error.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace talwin {

// `text` ends in a line break, as the table's descriptions do.
void SetLastErrorWithText(DWORD code, std::string text);
std::optional<std::string> LastErrorText(DWORD code);

}  // namespace talwin
