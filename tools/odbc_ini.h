// odbc.ini read once, answering as unixODBC's installer answers SQLGetPrivateProfileString on
// the same file: so that list, show and apply read each file once instead of once per key.
#pragma once

#include "command_line.h"
#include "installer/installer_line.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kstr::tools {

// unixODBC reads a file in pieces of at most INSTALLER_LINE_WHOLE bytes: the rest of a longer
// line is read as a line of its own.
inline constexpr std::size_t kIniLinePiece = INSTALLER_LINE_WHOLE;

struct IniKey {
    std::string name;
    std::string value;
};

struct IniSection {
    std::string name;
    std::vector<IniKey> keys;  // in file order, a repeated key kept
};

class OdbcIni {
public:
    // The file's text, parsed by unixODBC's rules: pieces of kIniLinePiece bytes, blanks trimmed (C
    // isspace), "#" and ";" comments, a key line without "=" a key with an empty value, and a
    // file whose first line of content is no "[section]" at the first column unreadable.
    static OdbcIni Parse(std::string_view text);
    // A missing file reads as an empty one, as unixODBC creates it empty.
    static OdbcIni Load(const std::filesystem::path& file);
    static OdbcIni LoadScope(Scope scope);

    // False when unixODBC would refuse the file and answer nothing from it.
    bool Readable() const { return readable_; }

    // The section names as SQLGetPrivateProfileString(NULL, NULL...) lists them: in file order,
    // a repeated one each time, "[ODBC Data Sources]" left out, and nothing after an empty name.
    std::vector<std::string> SectionNames() const;

    // The first section of that name, compared without regard to case; only its keys count.
    const IniSection* Find(std::string_view name) const;

    // The first key of that name in the section Find gives, or nothing. (An empty section name
    // or key matches any, as for unixODBC.)
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;

    const std::vector<IniSection>& Sections() const { return sections_; }

private:
    std::vector<IniSection> sections_;
    // The first section of each name, its name in lower case: a list reads every section's keys.
    std::unordered_map<std::string, std::size_t> firstOfName_;
    bool readable_ = true;
};

// The odbc.ini files unixODBC uses for a scope (User or System), named as unixODBC names them.
std::filesystem::path ScopeIniFile(Scope scope);

// unixODBC's section that lists data sources by name, which is never one of them.
bool IsReservedSection(std::string_view name);

}  // namespace kstr::tools
