// The wire carries UTF-8; the library's text is in its locale's multibyte encoding (UTF-8 on a
// usual system, where both are the same bytes). What goes out is made valid UTF-8, what comes
// in is put in the library's encoding, a character it cannot hold becoming "?".
#pragma once

#include <string>
#include <string_view>

#pragma GCC visibility push(hidden)

namespace talwin::graphical {

std::string ToWireText(std::string_view libraryText);
std::string FromWireText(std::string_view utf8);
// Wide text (the help topics) as UTF-8.
std::string Utf8FromWide(std::wstring_view text);

}  // namespace talwin::graphical

#pragma GCC visibility pop
