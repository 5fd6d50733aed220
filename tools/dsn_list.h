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

// How much of each data source to read: every installer read parses the whole odbc.ini.
enum class ListDetail { NamesOnly, Everything };

// The data sources of this driver in the odbc.ini files of `scope` (`Both`: the user's first).
// With `NamesOnly`, only `name`, `scope` and `driver` are filled.
std::vector<ListedDsn> ListDataSources(Scope scope, ListDetail detail);

// Prints the list as `command` asks (table, --json or --names); returns the exit status.
int RunList(const Command& command);

}  // namespace kstr::tools
