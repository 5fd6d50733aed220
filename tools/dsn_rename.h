// rename: a data source of this driver takes another name, every key with it, in one rewrite of
// odbc.ini.
#pragma once

#include "command_line.h"

#include <optional>
#include <string>
#include <string_view>

namespace kstr::tools {

// Returns kDone when renamed, kFailed when refused or failed (the reason printed).
int RunRename(const Command& command);

// The text of odbc.ini with the first section named `from` named `to` (its keys and every other
// line as they stand), its [ODBC Data Sources] entry too; with `replace`, the sections named
// `to` and their entry are left out. Names are compared without regard to case, as unixODBC
// compares them. Exposed for the tests of its line rules.
std::string RenamedIniText(std::string_view text, std::string_view from, std::string_view to, bool replace);

// Why `name` cannot be a data source's name (the setup library's rule), or nothing.
std::optional<std::string> DataSourceNameProblem(std::string_view name);

}  // namespace kstr::tools
