// File patterns of a rule's locator: '*' and '?' wildcards, without regard to case. A pattern
// written for a Windows library ("*.dll") also matches the Linux shared library of that name
// ("libtaleng.so", "libtaleng.so.1").
#pragma once

#include <string_view>

namespace kstr::services {

bool MatchesLibraryPattern(std::string_view pattern, std::string_view fileName);

}  // namespace kstr::services
