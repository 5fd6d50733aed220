// Requests the library refuses: each FALSE leaves the installer error ODBC defines for the
// case, with the text a user would have read, for SQLInstallerError; nothing is stored.
#include "odbc_store.h"
#include "posted_records.h"
#include "report.h"
#include "requests.h"
#include "sections.h"
#include "wine_differences.h"

#include <odbcinst.h>

namespace winetest {
namespace {

// One request and the record it must leave. Code and text are both compared exactly, line breaks
// included, so a reworded message in the library needs the same change here.
struct Refusal {
    const char* name;
    HWND parent;
    WORD request;
    std::vector<std::string> pairs;
    DWORD code;
    std::string text;
};

// The shared beginning of a message. It is wrapped in a std::string where it is used, because two
// C strings cannot be joined with +.
constexpr const char* kLookupFailed = "Failed to gather information on the remote database. ";

// A null parent asks for a silent request, so these cases end without a dialog to answer. A new
// case that names another data source must also add it to the two name lists in RunRefusals, or
// its leftovers are neither cleared nor noticed.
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

void RunRefusals(const Settings& settings) {
    Report& report = TheReport();
    for (const Refusal& refusal : kRefusals) {
        report.Begin(std::string("refusal.") + refusal.name);
        // Clears what an earlier run may have stored, so that a data source found at the end of
        // the case comes from this request.
        for (const char* dsn : {"Demo", "9Lives", "NameOnly"}) RemoveUserDataSource(dsn);
        // The trace grows over the whole run. The count taken before the request shows later
        // whether this request posted anything; without it, the record of an earlier case with the
        // same code and text could pass for this one.
        const std::size_t postedBefore = settings.traceFile.empty() ? 0 : PostedRecords(settings.traceFile).size();
        if (Request(refusal.parent, refusal.request, refusal.pairs)) {
            // Success is a failure of the case, except for a removal on a system with the known
            // difference, which is noted and leaves the case passed. Either way there is no error
            // record to compare, so the case ends here.
            if (refusal.request == ODBC_REMOVE_DSN && KnownRemovalDifference())
                report.Known("Wine's SQLRemoveDSNFromIni answers TRUE for an empty name too, so the removal succeeds");
            else
                report.Problem("SQLConfigDataSource returned TRUE");
            report.End();
            continue;
        }
        const auto errors = InstallerErrors();
        for (const auto& error : errors) report.Note("SQLInstallerError: " + std::to_string(error.code) + " \"" + error.text + "\"");
        // The records come oldest first, so the last one is the newest, and it alone decides.
        bool told = !errors.empty() && errors.back().code == refusal.code && errors.back().text == refusal.text;
        // The trace is a second chance, tried when the installer did not hand back the expected
        // record, the system is known to differ there, and a trace file was named.
        if (!told && KnownErrorRecordDifference() && !settings.traceFile.empty()) {
            const auto posted = PostedRecords(settings.traceFile);
            if (posted.size() > postedBefore) {
                const PostedRecord& last = posted.back();
                report.Note("posted: " + std::to_string(last.record.code) + " \"" + last.record.text + (last.cut ? "...\"" : "\""));
                // A shortened text can be compared only as far as it goes: "No data source name"
                // with `cut` set matches "No data source name (DSN) was given.", but without `cut`
                // it does not.
                const bool sameText = last.cut ? refusal.text.starts_with(last.record.text) : last.record.text == refusal.text;
                if (last.record.code == refusal.code && sameText) {
                    report.Known(*KnownErrorRecordDifference());
                    told = true;
                }
            }
        }
        if (!told)
            report.Problem("the record is not " + std::to_string(refusal.code) + " \"" + refusal.text + "\"");
        // Checked however the record turned out: a refusal with the right message still fails if
        // it stored something.
        for (const char* dsn : {"Demo", "9Lives", "NameOnly"})
            if (RegistryKeys(dsn)) report.Problem(std::string("reg query finds ") + dsn);
        report.End();
    }
}

}  // namespace winetest
