// list: the driver's data sources as unixODBC's installer reads them from the user's and the
// system odbc.ini.
#pragma once

#include "command_line.h"
#include "odbc_ini.h"

#include <optional>
#include <string>
#include <vector>

namespace kstr::tools {

struct ListedDsn {
    std::string name;
    Scope scope = Scope::User;
    std::string database;
    std::string description;
    std::string driver;
    std::vector<IniKey> keys;  // every key, as `odbcinst -q -s -n` shows them
};

enum class ListDetail { NamesOnly, Everything };

// The keys of the data source `name` as the installer lists them (SQLGetPrivateProfileString with
// no key): those of the first section of that name, up to an empty key, each with the value a
// read of it answers (a repeated key: its first value).
std::vector<IniKey> DataSourceKeys(const OdbcIni& ini, std::string_view name);

// The data sources of this driver in the odbc.ini files of `scope` (`Both`: the user's first).
// With `NamesOnly`, only `name`, `scope` and `driver` are filled.
std::vector<ListedDsn> ListDataSources(Scope scope, ListDetail detail);

// The "Driver" key of the data source `name` stored in the odbc.ini of `scope` (User or
// System), or nothing when no section of that name holds a key. unixODBC finds a section
// whatever the case of its name, as its writes do.
std::optional<std::string> StoredDriver(Scope scope, const std::string& name);

// Everything a data source's section says, as the installer would read it.
ListedDsn DescribeDataSource(const OdbcIni& ini, const std::string& name, Scope scope);

// One data source as a JSON object: name, scope, database, description, driver, and keys (each
// key once, with the value a read of it answers).
void AppendDsnJson(std::string& out, const ListedDsn& dsn);

// Prints the list as `command` asks (table, --json or --names); returns the exit status.
int RunList(const Command& command);

}  // namespace kstr::tools
