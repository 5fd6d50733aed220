// kestrine-dsn: adds, configures or removes a data source of the Kestrine ODBC Engine Interface
// driver through unixODBC, which hands the request to the driver's setup library.
#include "odbc_paths.h"

#include <odbcinst.h>

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Usage(std::ostream& out) {
    out << "Usage: kestrine-dsn add|configure|remove [--system] NAME [KEY=VALUE ...]\n"
           "  Asks unixODBC to add, configure or remove the data source NAME of the\n"
           "  \"Kestrine ODBC Engine Interface\" driver, without dialogs.\n"
           "  --system   the system data source (odbc.ini in $ODBCSYSINI) instead of the\n"
           "             user's ($ODBCINI, else ~/.odbc.ini)\n"
           "  KEY=VALUE  attributes: Description, DBQ (the named database), OpenMode,\n"
           "             TranslationDLL, TranslationOption, ReplicationSystem\n"
           "Example: kestrine-dsn add Demo DBQ=DEMODATA \"Description=Demonstration data\"\n";
}

struct Request {
    WORD code = 0;
    std::string name;
    std::vector<std::string> attributes;
};

bool ParseRequest(int argc, char** argv, Request& request) {
    if (argc < 3) return false;
    std::string_view verb = argv[1];
    bool system = false;
    int next = 2;
    if (std::string_view(argv[next]) == "--system") {
        system = true;
        ++next;
    }
    if (next >= argc) return false;
    if (verb == "add") request.code = system ? ODBC_ADD_SYS_DSN : ODBC_ADD_DSN;
    else if (verb == "configure") request.code = system ? ODBC_CONFIG_SYS_DSN : ODBC_CONFIG_DSN;
    else if (verb == "remove") request.code = system ? ODBC_REMOVE_SYS_DSN : ODBC_REMOVE_DSN;
    else return false;
    request.name = argv[next++];
    for (; next < argc; ++next) {
        std::string_view pair = argv[next];
        if (pair.find('=') == std::string_view::npos) {
            std::cerr << "kestrine-dsn: \"" << pair << "\" is not KEY=VALUE\n";
            return false;
        }
        request.attributes.emplace_back(pair);
    }
    return true;
}

// "DSN=name\0key=value\0...\0\0", the attribute string of a setup request.
std::string AttributeString(const Request& request) {
    std::string text = "DSN=" + request.name;
    text.push_back('\0');
    for (const auto& pair : request.attributes) {
        text += pair;
        text.push_back('\0');
    }
    text.push_back('\0');
    return text;
}

const char* Verb(WORD code) {
    switch (code) {
        case ODBC_ADD_DSN:
        case ODBC_ADD_SYS_DSN: return "added";
        case ODBC_REMOVE_DSN:
        case ODBC_REMOVE_SYS_DSN: return "removed";
        default: return "configured";
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        Usage(std::cout);
        return 0;
    }
    Request request;
    if (!ParseRequest(argc, argv, request)) {
        Usage(std::cerr);
        return 2;
    }
    std::string attributes = AttributeString(request);
    if (!SQLConfigDataSource(nullptr, request.code, kstr::tools::kEngineDriverName, attributes.c_str())) {
        std::string errors = kstr::tools::InstallerErrors();
        std::cerr << "kestrine-dsn: the data source \"" << request.name << "\" was not " << Verb(request.code);
        if (!errors.empty()) std::cerr << ": " << errors;
        std::cerr << "\n";
        return 1;
    }
    std::cout << "Data source \"" << request.name << "\" " << Verb(request.code) << "\n";
    return 0;
}
