// Small text rules the tools share.
#pragma once

#include <string>
#include <string_view>

namespace kstr::tools {

// ASCII letters compared without regard to case, as unixODBC compares keys and driver names.
bool EqualsNoCase(std::string_view a, std::string_view b);

// Blanks, tabs and carriage returns cut from both ends.
std::string_view Trim(std::string_view text);

// `text` made safe to print on a terminal: control characters become "?", so that a name from
// a file or another tool cannot send escape sequences.
std::string PrintableText(std::string_view text);

}  // namespace kstr::tools
