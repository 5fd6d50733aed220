// Comparisons of ASCII texts without regard to case.
#pragma once

#include <string_view>

namespace kstr::services {

bool EqualNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
std::string_view TrimBlanks(std::string_view text);

}  // namespace kstr::services
