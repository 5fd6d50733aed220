// JSON string literals from the bytes odbc.ini holds.
#pragma once

#include <string>
#include <string_view>

namespace kstr::tools {

// Appends `text` as a JSON string literal, quotes included: quotes, backslashes and control
// characters (C0, DEL and C1) escaped, valid UTF-8 kept as it is, and each byte that is not part
// of valid UTF-8 given as U+FFFD, so that the output is always valid JSON whatever the file holds.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace kstr::tools
