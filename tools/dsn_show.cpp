/*
 * Looks a data source up by name, first in the user's odbc.ini and then in the system one, and
 * prints the first match on standard output as JSON or as ini lines.
 */
#include "dsn_show.h"

#include "dsn_list.h"
#include "exit_status.h"
#include "odbc_ini.h"
#include "text_rules.h"

#include <iostream>
#include <string>

namespace kstr::tools {

int RunShow(const Command& command) {
    // The name is dereferenced unchecked, so the command must carry one by the time it gets here.
    const std::string& name = *command.name;
    // With both scopes asked for, a user section without keys ends the search: a system data
    // source of the same name is then reported as missing too.
    for (Scope scope : {Scope::User, Scope::System}) {
        if (command.scope != Scope::Both && command.scope != scope) continue;
        const OdbcIni ini = OdbcIni::LoadScope(scope);
        const IniSection* section = ini.Find(name);
        if (section == nullptr) continue;
        // The installer looks no further than the first section of that name, and one with no
        // key is no data source to it.
        if (DataSourceKeys(ini, name).empty()) break;
        const ListedDsn dsn = DescribeDataSource(ini, section->name, scope);
        if (command.json) {
            std::string out;
            AppendDsnJson(out, dsn);
            std::cout << out << "\n";
            return kDone;
        }
        std::cout << "[" << PrintableText(dsn.name) << "]\n";
        for (const IniKey& key : dsn.keys) std::cout << PrintableText(key.name) << "=" << PrintableText(key.value) << "\n";
        return kDone;
    }
    const char* where = command.scope == Scope::System ? "the system odbc.ini"
                        : command.scope == Scope::User ? "the user's odbc.ini"
                                                       : "the user's or the system odbc.ini";
    std::cerr << "kestrine-dsn: there is no data source \"" << PrintableText(name) << "\" in " << where << "\n";
    return kFailed;
}

}  // namespace kstr::tools
