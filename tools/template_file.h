// The data sources of an ini file given to `add --from`, in the form `odbcinst -i -s -f` reads:
// "[Name]" sections of "Key = Value" lines, "#" and ";" comments, blanks around names trimmed.
#pragma once

#include "installer/installer_line.h"

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace kstr::tools {

// unixODBC's reader keeps INSTALLER_LINE_WHOLE characters of a line whole and reads the rest as
// a line of its own, so a longer line would be a different file to `odbcinst -i -s -f`, and its
// tail could be a "[section]" of its own.
inline constexpr std::size_t kLongestTemplateLine = INSTALLER_LINE_WHOLE;

// 4 MiB holds tens of thousands of data sources, far more than anyone imports at once (unixODBC
// parses and rewrites the whole odbc.ini for each one), and is little to hold in memory: a file
// beyond it is a mistake, such as a device or a log given for the file, not a list to import.
inline constexpr std::size_t kLargestTemplateFile = 4 * 1024 * 1024;

struct TemplateKey {
    std::string key;
    std::string value;
    std::size_t line = 0;  // from 1
};

struct TemplateSection {
    std::string name;
    std::size_t line = 0;  // of its "[Name]"
    std::vector<TemplateKey> keys;  // in file order
};

struct TemplateFile {
    std::vector<TemplateSection> sections;
    // Why the file cannot be read as a whole (a line or the file too long, a read error); the
    // sections are then incomplete and none is to be used.
    std::optional<std::string> problem;
};

// Reads at most kLargestTemplateFile bytes, and no line longer than kLongestTemplateLine, so an
// endless input such as /dev/zero ends at once.
TemplateFile ReadTemplateFile(std::istream& in);

}  // namespace kstr::tools
