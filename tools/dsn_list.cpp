#include "dsn_list.h"

#include "driver_identity.h"
#include "exit_status.h"
#include "json_text.h"
#include "text_rules.h"

#include <odbcinst.h>

#include <algorithm>
#include <iostream>
#include <string_view>

namespace kstr::tools {
namespace {

constexpr const char* kOdbcIni = "odbc.ini";

// unixODBC leaves out a section name that does not fit whole and says nothing: the answer is
// complete only when there was room for a further name of its longest kind (its reader keeps at
// most 1,000 characters of a name). Section lists are never served from its answer cache.
constexpr size_t kLongestSectionName = 1024;

// unixODBC's reader keeps at most 1,000 characters of a value, so this buffer always holds the
// whole of it. (Asking again with a larger buffer would not do: unixODBC's answer cache serves
// the cut answer of the smaller one.)
constexpr size_t kValueBuffer = 4096;

std::string ProfileValue(const char* section, const char* key) {
    std::string buffer(kValueBuffer, '\0');
    int length = SQLGetPrivateProfileString(section, key, "", buffer.data(), static_cast<int>(buffer.size()), kOdbcIni);
    if (length < 0) return {};
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

std::vector<std::string> SectionNames() {
    std::string buffer(64 * 1024, '\0');
    int length = 0;
    for (;;) {
        length = SQLGetPrivateProfileString(nullptr, nullptr, "", buffer.data(), static_cast<int>(buffer.size()),
                                            kOdbcIni);
        if (length < 0) return {};
        if (static_cast<size_t>(length) + kLongestSectionName + 2 < buffer.size()) break;
        buffer.assign(buffer.size() * 2, '\0');
    }
    std::vector<std::string> names;
    std::string_view rest(buffer.data(), static_cast<size_t>(length));
    while (!rest.empty()) {
        size_t end = std::min(rest.find('\0'), rest.size());
        if (end > 0) names.emplace_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return names;
}

void AppendScope(std::vector<ListedDsn>& list, Scope scope, ListDetail detail, const DriverIdentity& identity) {
    SQLSetConfigMode(scope == Scope::System ? ODBC_SYSTEM_DSN : ODBC_USER_DSN);
    for (const auto& name : SectionNames()) {
        std::string driver = ProfileValue(name.c_str(), "Driver");
        if (!identity.IsThisDriver(driver)) continue;
        if (detail == ListDetail::NamesOnly)
            list.push_back({name, scope, {}, {}, driver});
        else
            list.push_back({name, scope, ProfileValue(name.c_str(), "DBQ"), ProfileValue(name.c_str(), "Description"),
                            driver});
    }
    SQLSetConfigMode(ODBC_BOTH_DSN);
}

const char* ScopeName(Scope scope) { return scope == Scope::System ? "system" : "user"; }

std::string Json(const std::vector<ListedDsn>& list) {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) {
        const ListedDsn& dsn = list[i];
        out += i == 0 ? "\n  {" : ",\n  {";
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
        out += "}";
    }
    out += list.empty() ? "]\n" : "\n]\n";
    return out;
}

// Characters on screen, near enough: UTF-8 continuation bytes take no column.
size_t Columns(std::string_view text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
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
    std::vector<Row> rows{{{"NAME", "SCOPE", "DATABASE", "DESCRIPTION"}}};
    for (const auto& dsn : list)
        rows.push_back({{PrintableText(dsn.name), ScopeName(dsn.scope), PrintableText(dsn.database),
                         PrintableText(dsn.description)}});
    size_t widths[3] = {};
    for (const auto& row : rows)
        for (size_t column = 0; column < 3; ++column) widths[column] = std::max(widths[column], Columns(row.cells[column]));
    for (const auto& row : rows) {
        for (size_t column = 0; column < 3; ++column)
            out << row.cells[column] << std::string(widths[column] - Columns(row.cells[column]) + 2, ' ');
        out << row.cells[3] << "\n";
    }
}

}  // namespace

std::optional<std::string> StoredDriver(Scope scope, const std::string& name) {
    SQLSetConfigMode(scope == Scope::System ? ODBC_SYSTEM_DSN : ODBC_USER_DSN);
    // Any key at all means the section is there.
    std::string keys(kValueBuffer, '\0');
    int length = SQLGetPrivateProfileString(name.c_str(), nullptr, "", keys.data(), static_cast<int>(keys.size()),
                                            kOdbcIni);
    std::optional<std::string> driver;
    if (length > 0 && keys[0] != '\0') driver = ProfileValue(name.c_str(), "Driver");
    SQLSetConfigMode(ODBC_BOTH_DSN);
    return driver;
}

std::vector<ListedDsn> ListDataSources(Scope scope, ListDetail detail) {
    DriverIdentity identity;
    std::vector<ListedDsn> list;
    if (scope != Scope::System) AppendScope(list, Scope::User, detail, identity);
    if (scope != Scope::User) AppendScope(list, Scope::System, detail, identity);
    return list;
}

int RunList(const Command& command) {
    std::vector<ListedDsn> list =
        ListDataSources(command.scope, command.namesOnly ? ListDetail::NamesOnly : ListDetail::Everything);
    if (command.json) {
        std::cout << Json(list);
    } else if (command.namesOnly) {
        for (const auto& dsn : list) std::cout << PrintableText(dsn.name) << "\n";
    } else {
        PrintTable(std::cout, list);
    }
    std::cout.flush();
    return std::cout ? kDone : kFailed;
}

}  // namespace kstr::tools
