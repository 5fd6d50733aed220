/*
 * Collects the data sources of this driver from the user's and the system odbc.ini and prints them
 * as a table, as JSON or as bare names. RunList asks ListDataSources for the list, which
 * AppendScope fills scope by scope, keeping only sections whose Driver value DriverIdentity
 * accepts. DataSourceKeys supplies the stored keys; StoredDriver and the apply command also use it
 * to tell whether a data source exists at all.
 */
#include "dsn_list.h"

#include "dsn_requests.h"

#include "driver_identity.h"
#include "exit_status.h"
#include "json_text.h"
#include "text_rules.h"

#include <algorithm>
#include <iostream>
#include <string_view>

namespace kstr::tools {
namespace {

void AppendScope(std::vector<ListedDsn>& list, Scope scope, ListDetail detail, const DriverIdentity& identity) {
    const OdbcIni ini = OdbcIni::LoadScope(scope);
    for (const auto& name : ini.SectionNames()) {
        std::string driver = ini.Value(name, "Driver").value_or("");
        if (!identity.IsThisDriver(driver)) continue;
        // Both branches fill ListedDsn by position. Most members are strings, so reordering them
        // in the struct would misplace values without a compile error.
        if (detail == ListDetail::Everything)
            list.push_back(DescribeDataSource(ini, name, scope));
        else
            list.push_back({name, scope, {}, {}, driver, {}});
    }
}

const char* ScopeName(Scope scope) { return scope == Scope::System ? "system" : "user"; }

}  // namespace

// Appends to out without a line break, so that Json can lay out the list around it.
// AppendJsonString supplies the quotes around keys and values; the five fixed names are quoted by
// hand.
void AppendDsnJson(std::string& out, const ListedDsn& dsn) {
    out += "{";
    const std::pair<const char*, std::string_view> fields[] = {{"name", dsn.name},
                                                               {"scope", ScopeName(dsn.scope)},
                                                               {"database", dsn.database},
                                                               {"description", dsn.description},
                                                               {"driver", dsn.driver}};
    bool first = true;
    for (const auto& [key, value] : fields) {
        out += first ? "\"" : ", \"";
        first = false;
        out += key;
        out += "\": ";
        AppendJsonString(out, value);
    }
    out += ", \"keys\": {";
    // The views point into dsn.keys, which does not change during the call. Names are compared
    // without case, so after "DBQ" a later "dbq" is left out.
    std::vector<std::string_view> written;
    for (const IniKey& key : dsn.keys) {
        // A JSON object names each member once.
        if (std::any_of(written.begin(), written.end(), [&](std::string_view seen) { return EqualsNoCase(seen, key.name); }))
            continue;
        out += written.empty() ? "" : ", ";
        written.push_back(key.name);
        AppendJsonString(out, key.name);
        out += ": ";
        AppendJsonString(out, key.value);
    }
    out += "}}";
}

// A missing key becomes an empty string, so callers cannot tell it from a key stored empty except
// through the keys list.
ListedDsn DescribeDataSource(const OdbcIni& ini, const std::string& name, Scope scope) {
    return {name, scope, ini.Value(name, "DBQ").value_or(""), ini.Value(name, "Description").value_or(""),
            ini.Value(name, "Driver").value_or(""), DataSourceKeys(ini, name)};
}

namespace {

std::string Json(const std::vector<ListedDsn>& list) {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) {
        out += i == 0 ? "\n  " : ",\n  ";
        AppendDsnJson(out, list[i]);
    }
    // An empty list gives "[]" on one line; otherwise the closing bracket gets a line of its own.
    out += list.empty() ? "]\n" : "\n]\n";
    return out;
}

// Characters on screen, near enough: UTF-8 continuation bytes take no column.
size_t Columns(std::string_view text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        // "é" is the bytes C3 A9: A9 & C0 is 80, so only C3 is counted and the letter takes one
        // column.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

void PrintTable(std::ostream& out, const std::vector<ListedDsn>& list) {
    if (list.empty()) {
        out << "No data sources of the \"Kestrine ODBC Engine Interface\" driver.\n";
        return;
    }
    struct Row {
        std::string cells[4];
    };
    // The headings are the first row, so they take part in the widths and no column gets narrower
    // than its title.
    std::vector<Row> rows{{{"NAME", "SCOPE", "DATABASE", "DESCRIPTION"}}};
    for (const auto& dsn : list)
        rows.push_back({{PrintableText(dsn.name), ScopeName(dsn.scope), PrintableText(dsn.database),
                         PrintableText(dsn.description)}});
    size_t widths[3] = {};
    for (const auto& row : rows)
        for (size_t column = 0; column < 3; ++column) widths[column] = std::max(widths[column], Columns(row.cells[column]));
    for (const auto& row : rows) {
        // The widths come from these same cells, so the subtraction cannot go below zero. In a
        // column of width 4, "a" is followed by 4 - 1 + 2 = 5 spaces. The last column is not
        // padded, which avoids trailing blanks.
        for (size_t column = 0; column < 3; ++column)
            out << row.cells[column] << std::string(widths[column] - Columns(row.cells[column]) + 2, ' ');
        out << row.cells[3] << "\n";
    }
}

}  // namespace

// A missing section and one without keys both give an empty list. Repeated keys stay in it: A=1,
// B=2, A=3 comes back as A=1, B=2, A=1.
std::vector<IniKey> DataSourceKeys(const OdbcIni& ini, std::string_view name) {
    std::vector<IniKey> keys;
    const IniSection* section = ini.Find(name);
    if (section == nullptr) return keys;
    for (const IniKey& key : section->keys) {
        // The entries list ends at an empty key, and a repeated key answers its first value.
        if (key.name.empty()) break;
        keys.push_back({key.name, ini.Value(name, key.name).value_or("")});
    }
    return keys;
}

std::optional<std::string> StoredDriver(Scope scope, const std::string& name) {
    const OdbcIni ini = OdbcIni::LoadScope(scope);
    // Any key at all means the section is there.
    if (DataSourceKeys(ini, name).empty()) return std::nullopt;
    // A section that has keys but no Driver gives an empty string, which differs from the nothing
    // returned for an absent section.
    return ini.Value(name, "Driver").value_or("");
}

std::vector<ListedDsn> ListDataSources(Scope scope, ListDetail detail) {
    DriverIdentity identity;
    std::vector<ListedDsn> list;
    // Both passes each test, so a name stored in both files is listed twice, once per scope. The
    // one identity serves both.
    if (scope != Scope::System) AppendScope(list, Scope::User, detail, identity);
    if (scope != Scope::User) AppendScope(list, Scope::System, detail, identity);
    return list;
}

int RunList(const Command& command) {
    std::vector<ListedDsn> list =
        ListDataSources(command.scope, command.namesOnly ? ListDetail::NamesOnly : ListDetail::Everything);
    // JSON wins if both flags are set, but the list was then gathered by name only, so database,
    // description and keys come out empty.
    if (command.json) {
        std::cout << Json(list);
    } else if (command.namesOnly) {
        for (const auto& dsn : list) std::cout << PrintableText(dsn.name) << "\n";
    } else {
        PrintTable(std::cout, list);
    }
    // An empty list says nothing of why: the data sources may be there and the driver not.
    if (std::optional<std::string> mistake = SetupMistake(Scope::User)) {
        // The list has already been printed by now, so a caller can get complete output together
        // with kFailed; the message goes to the error stream and does not mix with the JSON.
        std::cout.flush();
        std::cerr << "kestrine-dsn: " << *mistake << "\n";
        return kFailed;
    }
    return kDone;
}

}  // namespace kstr::tools
