// Comparing texts without regard to case, as the sorted boxes and their searches do: by
// character in the current locale's multibyte encoding, each folded to lower case.
#pragma once

#include <string>
#include <string_view>

// The window manager's own types stay inside libtalwin32.so.
#pragma GCC visibility push(hidden)

namespace talwin::wm {

// The text folded to lower case, one number per character (a byte that starts no valid
// character stands for itself, above every real character): texts compare without regard to
// case as their folded forms compare.
std::u32string Folded(std::string_view text);

int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

}  // namespace talwin::wm

#pragma GCC visibility pop
