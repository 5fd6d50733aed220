// Small text rules the tools share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kstr::tools {

// ASCII letters compared without regard to case, as unixODBC compares keys and driver names.
bool EqualsNoCase(std::string_view a, std::string_view b);

// Blanks, tabs and carriage returns cut from both ends.
std::string_view Trim(std::string_view text);

// The first byte of `text` that may not be written into odbc.ini or odbcinst.ini, or npos. A
// control character (NUL, a line break, a tab, DEL...) would end a line of the file, or an entry
// of the installer's NUL-separated lists, and let a value add keys and sections of its own: the
// setup library refuses the same bytes in the values it stores.
std::size_t FirstControlCharacter(std::string_view text);

// How a control character is named in a message: "NUL", "a line break", "byte 0x1b"...
std::string ControlCharacterName(char c);

// The length of the valid UTF-8 sequence at the start of `text` (RFC 3629: no overlong forms,
// no surrogates, nothing above U+10FFFF), or 0 when it does not start with one.
std::size_t Utf8SequenceLength(std::string_view text);

// `text` made safe to print on a terminal: each control character (C0, DEL, and the C1 range
// U+0080 to U+009F) and each byte that is not part of valid UTF-8 becomes "?", so that a name
// from a file or another tool cannot send escape sequences or break the terminal's decoding.
std::string PrintableText(std::string_view text);

}  // namespace kstr::tools
