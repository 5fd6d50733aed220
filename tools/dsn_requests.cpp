#include "dsn_requests.h"

#include "driver_identity.h"
#include "installer_messages.h"
#include "odbc_paths.h"
#include "template_file.h"
#include "text_rules.h"

#include <odbcinst.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace kstr::tools {
namespace {

// Any non-null handle that is not one of the library's own windows means "you may ask the
// user": the library then runs its dialogs on the terminal front end of this process, or fails
// with an installer error where no dialog can be shown.
const HWND kAskTheUser = reinterpret_cast<HWND>(1);

struct DsnRequest {
    Verb verb = Verb::Add;
    Scope scope = Scope::User;
    bool dialog = false;
    std::optional<std::string> name;
    std::vector<std::string> attributes;  // "KEY=VALUE"
};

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

void ReportFailure(const DsnRequest& request) {
    std::cout.flush();
    std::cerr << "kestrine-dsn: " << Subject(request) << " was not " << PastTense(request.verb) << "\n";
    std::vector<InstallerRecord> records = InstallerRecords();
    for (const auto& record : records) std::cerr << "kestrine-dsn: " << PlainInstallerRecord(record) << "\n";
    if (records.empty()) std::cerr << "kestrine-dsn: the setup library gave no reason\n";
}

bool Submit(const DsnRequest& request) {
    std::string attributes = AttributeList(request);
    if (!SQLConfigDataSource(request.dialog ? kAskTheUser : nullptr, RequestCode(request.verb, request.scope),
                             kEngineDriverName, attributes.c_str())) {
        ReportFailure(request);
        return false;
    }
    std::cout << (request.scope == Scope::System ? "System data source" : "Data source");
    // In the dialog the user may have given it another name.
    if (request.name && !request.dialog) std::cout << " \"" << PrintableText(*request.name) << "\"";
    std::cout << " " << PastTense(request.verb) << "\n";
    return true;
}

// The request for one section of an `add --from` file, or the reason it cannot be made.
std::optional<DsnRequest> SectionRequest(const TemplateSection& section, Scope scope, const DriverIdentity& driver,
                                         std::string& problem) {
    DsnRequest request;
    request.verb = Verb::Add;
    request.scope = scope;
    request.name = section.name;
    for (const auto& [key, value] : section.keys) {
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
        request.attributes.push_back(key + "=" + value);
    }
    return request;
}

}  // namespace

int RunDsnRequest(const Command& command, bool dialog) {
    DsnRequest request{command.verb, command.scope, dialog, command.name, command.attributes};
    return Submit(request) ? 0 : 1;
}

int RunAddFromFile(const Command& command) {
    std::ifstream in(*command.fromFile);
    if (!in) {
        std::cerr << "kestrine-dsn: cannot read " << PrintableText(*command.fromFile) << ": " << std::strerror(errno)
                  << "\n";
        return 1;
    }
    std::vector<TemplateSection> sections = ReadTemplateSections(in);
    if (sections.empty()) {
        std::cerr << "kestrine-dsn: " << PrintableText(*command.fromFile) << " holds no [section] to add\n";
        return 1;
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
        } else if (!Submit(*request)) {
            ++failed;
        }
    }
    if (failed > 0) {
        std::cerr << "kestrine-dsn: " << failed << " of " << sections.size() << " data sources were not added\n";
        return 1;
    }
    return 0;
}

}  // namespace kstr::tools
