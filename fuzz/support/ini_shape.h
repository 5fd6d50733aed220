// The shape of an odbc.ini file as unixODBC reads it: its sections in order, each with its keys
// in order, and any line that is neither. Used to tell what a request changed.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzzsupport {

struct IniSection {
    std::string name;                                         // as written, blanks trimmed
    std::vector<std::pair<std::string, std::string>> keys;    // as written, blanks trimmed
};

struct IniShape {
    std::vector<IniSection> sections;
    std::vector<std::string> strayLines;  // neither a section, a key, a comment nor blank
};

IniShape ReadIniShape(std::string_view text);

// Section and key names compare as unixODBC compares them: ASCII letters without regard to
// case, blanks at either end trimmed.
std::string IniName(std::string_view name);

// The sections of this name (IniName), in file order.
std::vector<const IniSection*> SectionsNamed(const IniShape& shape, std::string_view name);

// The same keys and values in the same order; names compared as IniName does.
bool SameKeys(const IniSection& a, const IniSection& b);

}  // namespace fuzzsupport
