#include "dsn_requests.h"

#include "attribute_rules.h"
#include "driver_identity.h"
#include "dsn_list.h"
#include "exit_status.h"
#include "installer_messages.h"
#include "odbc_ini.h"
#include "odbc_paths.h"
#include "template_file.h"
#include "text_rules.h"

#include <odbcinst.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace kstr::tools {
namespace {

// Any non-null handle that is not one of the library's own windows means "you may ask the
// user": the library then runs its dialogs on the terminal front end of this process, or fails
// with an installer error where no dialog can be shown.
const HWND kAskTheUser = reinterpret_cast<HWND>(1);


WORD RequestCode(Verb verb, Scope scope) {
    const bool system = scope == Scope::System;
    switch (verb) {
        case Verb::Add: return system ? ODBC_ADD_SYS_DSN : ODBC_ADD_DSN;
        case Verb::Configure: return system ? ODBC_CONFIG_SYS_DSN : ODBC_CONFIG_DSN;
        default: return system ? ODBC_REMOVE_SYS_DSN : ODBC_REMOVE_DSN;
    }
}

const char* PastTense(Verb verb) {
    switch (verb) {
        case Verb::Add: return "added";
        case Verb::Configure: return "configured";
        default: return "removed";
    }
}

// "DSN=name\0key=value\0...\0\0", the attribute list of a setup request.
std::string AttributeList(const DsnRequest& request) {
    std::string list;
    if (request.name) {
        list += "DSN=" + *request.name;
        list.push_back('\0');
    }
    for (const auto& pair : request.attributes) {
        list += pair;
        list.push_back('\0');
    }
    list.push_back('\0');
    list.push_back('\0');
    return list;
}

std::string Subject(const DsnRequest& request) {
    std::string scope = request.scope == Scope::System ? "system " : "";
    if (!request.name) return "the " + scope + "data source";
    return "the " + scope + "data source \"" + PrintableText(*request.name) + "\"";
}

const char* ScopeName(Scope scope) { return scope == Scope::System ? "system" : "user"; }

bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Where a dialog could be shown: this terminal, a display that the desktop front end reaches,
// or a front end chosen by name.
bool SomewhereToShowADialog() {
    return (isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1) || Set("DISPLAY") || Set("WAYLAND_DISPLAY") ||
           Set("TALSETUP_FRONTEND");
}

}  // namespace

// What the command can see for itself before a request: unixODBC's own reasons for these two
// say neither (an unregistered driver is "error 1", and a missing system odbc.ini makes the
// setup library's write fail as if the name were refused).
std::optional<std::string> SetupMistake(Scope scope) {
    char setup[16] = {};
    if (SQLGetPrivateProfileString(kEngineDriverName, nullptr, "", setup, sizeof(setup), "odbcinst.ini") <= 0 ||
        setup[0] == '\0')
        return std::string("the driver \"") + kEngineDriverName +
               "\" is not registered with unixODBC; kestrine-dsn register does so";
    const std::string systemIni = SystemIniFolder() + "/odbc.ini";
    std::error_code error;
    if (scope == Scope::System && !std::filesystem::exists(systemIni, error))
        return "the system odbc.ini " + PrintableText(systemIni) + " does not exist; kestrine-dsn register makes it";
    return std::nullopt;
}

namespace {

void ReportFailure(const DsnRequest& request) {
    std::cout.flush();
    std::cerr << "kestrine-dsn: " << Subject(request) << " was not " << PastTense(request.verb) << "\n";
    // The setup library and the installer may both post the same reason.
    std::vector<std::string> lines;
    for (const auto& record : InstallerRecords()) {
        std::string line = PlainInstallerRecord(record);
        if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(std::move(line));
    }
    for (const auto& line : lines) std::cerr << "kestrine-dsn: " << line << "\n";
    if (lines.empty()) std::cerr << "kestrine-dsn: the setup library gave no reason\n";
}

}  // namespace

namespace {

std::vector<std::string> NamesOf(const OdbcIni& ini) {
    std::vector<std::string> names;
    for (const std::string& name : ini.SectionNames())
        if (!DataSourceKeys(ini, name).empty()) names.push_back(name);
    return names;
}

bool Holds(const std::vector<std::string>& names, std::string_view name) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& held) { return held == name; });
}

// What the user did in the dialog, told by name: the data source added, configured under its
// name, or renamed ("Data source "X" renamed to "Y"").
std::string DialogOutcome(const DsnRequest& request, const std::vector<std::string>& before) {
    const std::vector<std::string> after = NamesOf(OdbcIni::LoadScope(request.scope));
    std::vector<std::string> appeared;
    for (const std::string& name : after)
        if (!Holds(before, name)) appeared.push_back(name);
    const auto quoted = [](std::string_view name) { return "\"" + PrintableText(name) + "\""; };
    if (request.verb == Verb::Configure && request.name && !Holds(after, *request.name) && appeared.size() == 1)
        return quoted(*request.name) + " renamed to " + quoted(appeared.front());
    if (request.verb == Verb::Add && appeared.size() == 1) return quoted(appeared.front()) + " added";
    if (request.name) return quoted(*request.name) + " " + PastTense(request.verb);
    return PastTense(request.verb);
}

}  // namespace

bool Submit(const DsnRequest& request, SubmitReport report) {
    std::string attributes = AttributeList(request);
    // In the dialog the user may give the data source another name: what changed tells which.
    std::vector<std::string> before;
    if (request.dialog) before = NamesOf(OdbcIni::LoadScope(request.scope));
    if (!SQLConfigDataSource(request.dialog ? kAskTheUser : nullptr, RequestCode(request.verb, request.scope),
                             kEngineDriverName, attributes.c_str())) {
        ReportFailure(request);
        return false;
    }
    if (report == SubmitReport::Quiet) return true;
    std::cout << (request.scope == Scope::System ? "System data source " : "Data source ");
    if (request.dialog)
        std::cout << DialogOutcome(request, before) << "\n";
    else if (request.name)
        std::cout << "\"" << PrintableText(*request.name) << "\" " << PastTense(request.verb) << "\n";
    else
        std::cout << PastTense(request.verb) << "\n";
    return true;
}

namespace {

// Where a name or value of the section holds a control character: it would end the entry in
// the NUL-separated attribute list (a value "x\0DSN=Payroll" would name another data source) or
// a line of odbc.ini.
std::optional<std::string> ControlCharacterProblem(const TemplateSection& section) {
    const auto problem = [](std::size_t line, std::string_view text, std::string_view where) {
        const char c = text[FirstControlCharacter(text)];
        return "line " + std::to_string(line) + " holds a control character (" + ControlCharacterName(c) + ") in " +
               std::string(where);
    };
    if (FirstControlCharacter(section.name) != std::string_view::npos)
        return problem(section.line, section.name, "the section's name");
    for (const auto& [key, value, line] : section.keys) {
        if (FirstControlCharacter(key) != std::string_view::npos) return problem(line, key, "a key");
        if (FirstControlCharacter(value) != std::string_view::npos)
            return problem(line, value, "the value of " + PrintableText(key));
    }
    return std::nullopt;
}

}  // namespace

// The request for one section of an `add --from` file, or the reason it cannot be made.
std::optional<DsnRequest> SectionRequest(const TemplateSection& section, Scope scope, const DriverIdentity& driver,
                                         std::string& problem) {
    if (std::optional<std::string> control = ControlCharacterProblem(section)) {
        problem = std::move(*control);
        return std::nullopt;
    }
    DsnRequest request;
    request.verb = Verb::Add;
    request.scope = scope;
    request.name = section.name;
    std::string badKeys;
    for (const auto& [key, value, line] : section.keys) {
        if (EqualsNoCase(key, "Driver")) {
            // The file may be written for `odbcinst -i -s -f`, which needs the driver named.
            if (!driver.IsThisDriver(value)) {
                problem = "it is for the driver \"" + PrintableText(value) + "\", not \"" + kEngineDriverName + "\"";
                return std::nullopt;
            }
            continue;
        }
        if (EqualsNoCase(key, "DSN")) {
            problem = "it has a DSN key; the section's name is the data source's name";
            return std::nullopt;
        }
        std::string pair = key + "=" + value;
        if (std::optional<std::string> bad = NormaliseAttribute(pair)) {
            // Every bad key of the section is told, each with its line, so that one pass fixes them.
            badKeys += (badKeys.empty() ? "" : "; ") + ("line " + std::to_string(line) + ": " + *bad);
            continue;
        }
        request.attributes.push_back(std::move(pair));
    }
    if (!badKeys.empty()) {
        problem = std::move(badKeys);
        return std::nullopt;
    }
    return request;
}

namespace {

// A configure or remove names a data source of this driver that is stored. The installer would
// otherwise take a typing error for a new data source with no database (configure), report a
// removal of nothing as done, or hand another driver's data source to this driver's setup.
bool NamesOneOfOurs(const DsnRequest& request) {
    if (request.verb == Verb::Add || !request.name) return true;
    std::optional<std::string> driver = StoredDriver(request.scope, *request.name);
    std::string problem;
    const Scope other = request.scope == Scope::System ? Scope::User : Scope::System;
    if (!driver && StoredDriver(other, *request.name)) {
        // The name is right and the scope is not: say which scope holds it and how to name it.
        const bool system = other == Scope::System;
        problem = std::string("it is a ") + ScopeName(other) + " data source, not one of the " +
                  ScopeName(request.scope) + " odbc.ini; kestrine-dsn " + std::string(VerbName(request.verb)) +
                  (system ? " --system" : "") + " \"" + PrintableText(*request.name) + "\" " +
                  (request.verb == Verb::Configure ? "changes" : "removes") + " it";
    } else if (!driver) {
        problem = std::string("it is not stored in the ") + (request.scope == Scope::System ? "system" : "user") +
                  " odbc.ini" + (request.verb == Verb::Configure ? " (add makes a new one)" : "");
    } else if (!DriverIdentity().IsThisDriver(*driver)) {
        problem = "it belongs to the driver \"" + PrintableText(*driver) + "\", not \"" + kEngineDriverName + "\"";
    } else {
        return true;
    }
    std::cerr << "kestrine-dsn: " << Subject(request) << " was not " << PastTense(request.verb) << ": " << problem
              << "\n";
    return false;
}

// What an add would write that is not stored: the keys given, and the defaults the setup library
// gives a new data source for the keys not given.
bool AddWouldChange(const DsnRequest& request, const OdbcIni& ini) {
    const std::pair<std::string_view, std::string_view> defaults[] = {
#define DSN_KEYWORD(slot, keyword, parsed, stored, fresh, value, help) DSN_TOOL_DEFAULT_##fresh(keyword, value)
#define DSN_TOOL_DEFAULT_NONE(keyword, value)
#define DSN_TOOL_DEFAULT_VALUE(keyword, value) {keyword, value},
#define DSN_TOOL_DEFAULT_DRIVER(keyword, value) {keyword, kEngineDriverName},
#include "core/dsn_keywords.def"
#undef DSN_TOOL_DEFAULT_DRIVER
#undef DSN_TOOL_DEFAULT_VALUE
#undef DSN_TOOL_DEFAULT_NONE
#undef DSN_KEYWORD
    };
    const auto given = [&](std::string_view key) -> std::optional<std::string_view> {
        std::optional<std::string_view> found;
        for (std::string_view pair : request.attributes)
            if (EqualsNoCase(pair.substr(0, pair.find('=')), key)) found = pair.substr(pair.find('=') + 1);
        return found;
    };
    for (std::string_view pair : request.attributes) {
        const std::string_view key = pair.substr(0, pair.find('='));
        if (ini.Value(*request.name, key) != given(key)) return true;
    }
    for (const auto& [key, value] : defaults)
        if (!given(key) && ini.Value(*request.name, key) != value) return true;
    return !given("DBQ");
}

enum class AddCheck { Proceed, Replace, Unchanged, Refused };

// An add never replaces a stored data source without being told to: it would put the keys of
// ours back to their defaults, and take over another driver's data source.
AddCheck CheckAdd(const DsnRequest& request, const DriverIdentity& identity) {
    if (request.verb != Verb::Add || request.dialog || !request.name) return AddCheck::Proceed;
    const OdbcIni ini = OdbcIni::LoadScope(request.scope);
    const IniSection* stored = ini.Find(*request.name);
    if (stored == nullptr || stored->keys.empty()) return AddCheck::Proceed;
    if (request.replace) return AddCheck::Replace;
    const std::string driver = ini.Value(*request.name, "Driver").value_or("");
    const bool ours = identity.IsThisDriver(driver);
    if (ours && !AddWouldChange(request, ini)) {
        std::cout << (request.scope == Scope::System ? "System data source" : "Data source") << " \""
                  << PrintableText(*request.name) << "\" unchanged\n";
        return AddCheck::Unchanged;
    }
    std::cout.flush();
    std::cerr << "kestrine-dsn: " << Subject(request) << " was not added: it is stored in the "
              << ScopeName(request.scope) << " odbc.ini";
    if (ours)
        std::cerr << "; configure changes it, --replace replaces it\n";
    else
        std::cerr << " for the driver \"" << PrintableText(driver) << "\"; --replace replaces it\n";
    return AddCheck::Refused;
}

bool AddOrKeep(const DsnRequest& request, const DriverIdentity& identity) {
    switch (CheckAdd(request, identity)) {
        case AddCheck::Unchanged: return true;
        case AddCheck::Refused: return false;
        case AddCheck::Proceed: break;
        case AddCheck::Replace:
            // The user is told that a stored data source went, not that a new one came.
            if (!Submit(request, SubmitReport::Quiet)) return false;
            std::cout << (request.scope == Scope::System ? "System data source" : "Data source") << " \""
                      << PrintableText(*request.name) << "\" replaced\n";
            return true;
    }
    return Submit(request);
}

}  // namespace

int RunDsnRequest(const Command& command, bool dialog) {
    DsnRequest request{command.verb, command.scope, dialog, command.name, command.attributes, command.replace};
    if (std::optional<std::string> mistake = SetupMistake(request.scope)) {
        std::cerr << "kestrine-dsn: " << Subject(request) << " was not " << PastTense(request.verb) << ": " << *mistake
                  << "\n";
        return kFailed;
    }
    if (!NamesOneOfOurs(request)) return kFailed;
    if (dialog && !SomewhereToShowADialog()) {
        std::cerr << "kestrine-dsn: " << Subject(request) << " was not " << PastTense(request.verb)
                  << ": no terminal or display is there to show the dialog; --silent works without one\n";
        return kFailed;
    }
    return AddOrKeep(request, DriverIdentity()) ? kDone : kFailed;
}

std::optional<std::vector<TemplateSection>> ReadSectionsFile(const std::string& path, std::string_view nothingDone) {
    const std::string shownName = path == "-" ? "standard input" : PrintableText(path);
    const auto refuse = [&](std::string_view problem) {
        std::cerr << "kestrine-dsn: " << shownName << " " << problem << "\n";
        return std::nullopt;
    };
    TemplateFile file;
    if (path == "-") {
        file = ReadTemplateFile(std::cin);
    } else {
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) return refuse("is a folder; a file of [sections] is needed");
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::cerr << "kestrine-dsn: cannot read " << shownName << ": " << std::strerror(errno) << "\n";
            return std::nullopt;
        }
        file = ReadTemplateFile(in);
    }
    if (file.problem) return refuse("was not read: " + *file.problem + "; " + std::string(nothingDone));
    std::vector<TemplateSection> sections;
    for (TemplateSection& section : file.sections) {
        // An odbc.ini copied whole holds unixODBC's own sections besides the data sources.
        if (IsUnixOdbcSection(section.name)) {
            std::cerr << "kestrine-dsn: the section [" << PrintableText(section.name) << "] (line " << section.line
                      << ") was skipped: it holds unixODBC's settings, not a data source\n";
            continue;
        }
        sections.push_back(std::move(section));
    }
    if (sections.empty()) return refuse("holds no [section] of a data source");
    return sections;
}

bool IsUnixOdbcSection(std::string_view name) {
    return IsReservedSection(name) || EqualsNoCase(name, "ODBC") || EqualsNoCase(name, "Default");
}

int RunAddFromFile(const Command& command) {
    std::optional<std::vector<TemplateSection>> read = ReadSectionsFile(*command.fromFile, "no data source was added");
    if (!read) return kFailed;
    const std::vector<TemplateSection>& sections = *read;
    if (std::optional<std::string> mistake = SetupMistake(command.scope)) {
        std::cerr << "kestrine-dsn: no data source was added: " << *mistake << "\n";
        return kFailed;
    }
    DriverIdentity driver;
    size_t failed = 0;
    for (const auto& section : sections) {
        std::string problem;
        std::optional<DsnRequest> request = SectionRequest(section, command.scope, driver, problem);
        if (!request) {
            std::cout.flush();
            std::cerr << "kestrine-dsn: the section [" << PrintableText(section.name) << "] was not added: " << problem
                      << "\n";
            ++failed;
        } else {
            request->replace = command.replace;
            if (!AddOrKeep(*request, driver)) ++failed;
        }
    }
    if (failed > 0) {
        std::cerr << "kestrine-dsn: " << failed << " of " << sections.size()
                  << (failed == 1 ? " data sources was not added\n" : " data sources were not added\n");
        return kFailed;
    }
    return kDone;
}

}  // namespace kstr::tools
