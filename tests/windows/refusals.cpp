// Requests the library refuses: each FALSE leaves the installer error ODBC defines for the
// case, with the text a user would have read, for SQLInstallerError; nothing is stored.
#include "odbc_store.h"
#include "report.h"
#include "requests.h"
#include "sections.h"

#include <odbcinst.h>

namespace winetest {
namespace {

struct Refusal {
    const char* name;
    HWND parent;
    WORD request;
    std::vector<std::string> pairs;
    DWORD code;
    std::string text;
};

constexpr const char* kLookupFailed = "Failed to gather information on the remote database. ";

const Refusal kRefusals[] = {
    {"unknown_database", nullptr, ODBC_ADD_DSN, {"DSN=Demo", "DBQ=NOSUCHDATABASE"}, ODBC_ERROR_INVALID_KEYWORD_VALUE,
     std::string(kLookupFailed) + "No named database of that name is catalogued."},
    {"refused_name", nullptr, ODBC_ADD_DSN, {"DSN=9Lives", "DBQ=DEMODATA"}, ODBC_ERROR_INVALID_KEYWORD_VALUE,
     "'9Lives' cannot be used as a data source name. Make sure that\nthe first character is a letter, that it "
     "contains at least\none non-blank character, and that it doesn't contain any of\nthe following characters: "
     "[ ] { } ( ) ? * = ! @ , ;"},
    {"no_name", nullptr, ODBC_ADD_DSN, {"DBQ=DEMODATA"}, ODBC_ERROR_INVALID_KEYWORD_VALUE,
     "No data source name (DSN) was given."},
    {"no_database", nullptr, ODBC_ADD_DSN, {"DSN=NameOnly"}, ODBC_ERROR_INVALID_KEYWORD_VALUE,
     "No named database (DBQ) was given for the new data source."},
    {"removal_without_a_name", nullptr, ODBC_REMOVE_DSN, {"DSN="}, ODBC_ERROR_REQUEST_FAILED,
     "The data source '' could not be removed."},
    // A parent that is no window at all: the dialog cannot be created.
    {"parent_that_is_no_window", reinterpret_cast<HWND>(static_cast<INT_PTR>(0x5a5a0)), ODBC_ADD_DSN,
     {"DSN=Demo", "DBQ=DEMODATA"}, ODBC_ERROR_INVALID_HWND,
     "The DSN Setup dialog cannot be shown: there is no one to ask through this window."},
};

}  // namespace

void RunRefusals(const Settings&) {
    Report& report = TheReport();
    for (const Refusal& refusal : kRefusals) {
        report.Begin(std::string("refusal.") + refusal.name);
        for (const char* dsn : {"Demo", "9Lives", "NameOnly"}) RemoveUserDataSource(dsn);
        if (Request(refusal.parent, refusal.request, refusal.pairs)) report.Problem("SQLConfigDataSource returned TRUE");
        const auto errors = InstallerErrors();
        if (errors.empty()) {
            report.Problem("SQLInstallerError holds no record");
        } else {
            for (const auto& error : errors) report.Note("SQLInstallerError: " + std::to_string(error.code) + " \"" + error.text + "\"");
            if (errors.back().code != refusal.code)
                report.Problem("code " + std::to_string(errors.back().code) + ", not " + std::to_string(refusal.code));
            if (errors.back().text != refusal.text) report.Problem("the text differs");
        }
        for (const char* dsn : {"Demo", "9Lives", "NameOnly"})
            if (RegistryKeys(dsn)) report.Problem(std::string("reg query finds ") + dsn);
        report.End();
    }
}

}  // namespace winetest
