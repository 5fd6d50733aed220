// list: the driver's data sources as unixODBC's installer reads them from the user's and the
// system odbc.ini.
#pragma once

#include "command_line.h"

#include <string>
#include <vector>

namespace kstr::tools {

struct ListedDsn {
    std::string name;
    Scope scope = Scope::User;
    std::string database;
    std::string description;
    std::string driver;
};

// The data sources of this driver in the odbc.ini files of `scope` (`Both`: the user's first).
std::vector<ListedDsn> ListDataSources(Scope scope);

// Prints the list as `command` asks (table, --json or --names); returns the exit status.
int RunList(const Command& command);

}  // namespace kstr::tools
