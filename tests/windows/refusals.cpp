// Requests the library refuses: each FALSE leaves the installer error ODBC defines for the
// case, with the text a user would have read, for SQLInstallerError; nothing is stored.
#include "dialog_user.h"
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

std::size_t PostedSoFar(const Settings& settings) {
    return settings.traceFile.empty() ? 0 : PostedRecords(settings.traceFile).size();
}

// The last installer error is `code` with `text` (or, with `textIsStart`, a text that begins
// so), through SQLInstallerError or, where Wine keeps no record, Wine's trace of the post.
void ExpectRecord(Report& report, const Settings& settings, std::size_t postedBefore, DWORD code, const std::string& text,
                  bool textIsStart = false) {
    auto matches = [&](const std::string& actual) { return textIsStart ? actual.starts_with(text) : actual == text; };
    const auto errors = InstallerErrors();
    for (const auto& error : errors) report.Note("SQLInstallerError: " + std::to_string(error.code) + " \"" + error.text + "\"");
    bool told = !errors.empty() && errors.back().code == code && matches(errors.back().text);
    if (!told && KnownErrorRecordDifference() && !settings.traceFile.empty()) {
        const auto posted = PostedRecords(settings.traceFile);
        if (posted.size() > postedBefore) {
            const PostedRecord& last = posted.back();
            report.Note("posted: " + std::to_string(last.record.code) + " \"" + last.record.text + (last.cut ? "...\"" : "\""));
            const bool sameText = last.cut ? text.starts_with(last.record.text) || (textIsStart && last.record.text.starts_with(text))
                                           : matches(last.record.text);
            if (last.record.code == code && sameText) {
                report.Known(*KnownErrorRecordDifference());
                told = true;
            }
        }
    }
    if (!told) report.Problem("the record is not " + std::to_string(code) + " \"" + text + (textIsStart ? "...\"" : "\""));
}

constexpr const char* kNoEngine =
    "Cannot connect to Kestrine.SQL Server or Kestrine Workstation Engine. Make sure either the Kestrine.SQL Server "
    "is started or Kestrine.SQL Workstation Engine is installed.";

// A silent request that cannot reach the engine: the installer error says so, and no box waits
// for a click that a scripted installation (odbcconf, an MSI's custom action) never gives. A
// scripted user with nothing to do watches the program's windows: a box that comes is reported
// and cancelled after its patience runs out.
void RunUnreachableEngine(const Settings& settings, HWND parent) {
    Report& report = TheReport();
    report.Begin("refusal.unreachable_engine_shows_no_box");
    char localData[MAX_PATH] = {};
    GetEnvironmentVariableA("LOCALAPPDATA", localData, sizeof localData);
    const std::string folder = std::string(localData) + "\\Kestrine";
    const std::string state = folder + "\\engine.ini";
    CreateDirectoryA(folder.c_str(), nullptr);
    HANDLE file = CreateFileA(state.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const char absent[] = "server=no\nworkstation=absent\n";
    DWORD written = 0;
    if (file == INVALID_HANDLE_VALUE || !WriteFile(file, absent, sizeof absent - 1, &written, nullptr))
        report.Problem("cannot write " + state);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);

    RemoveUserDataSource("Unreached");
    const std::size_t postedBefore = PostedSoFar(settings);
    DialogUser watcher(parent, GetCurrentThreadId(), "");
    watcher.Start({});
    const BOOL result = Request(nullptr, ODBC_ADD_DSN, {"DSN=Unreached", "DBQ=DEMODATA"});
    for (const auto& failure : watcher.Finish()) report.Problem("a silent request showed a window: " + failure);
    if (result) report.Problem("SQLConfigDataSource returned TRUE");
    else ExpectRecord(report, settings, postedBefore, ODBC_ERROR_REQUEST_FAILED, kNoEngine, true);
    if (RegistryKeys("Unreached")) report.Problem("reg query finds Unreached");
    // The engine as installed again: the next request starts it.
    DeleteFileA(state.c_str());
    report.End();
}

}  // namespace

void RunRefusals(const Settings& settings, HWND parent) {
    Report& report = TheReport();
    for (const Refusal& refusal : kRefusals) {
        report.Begin(std::string("refusal.") + refusal.name);
        for (const char* dsn : {"Demo", "9Lives", "NameOnly"}) RemoveUserDataSource(dsn);
        const std::size_t postedBefore = PostedSoFar(settings);
        if (Request(refusal.parent, refusal.request, refusal.pairs)) {
            if (refusal.request == ODBC_REMOVE_DSN && KnownRemovalDifference())
                report.Known("Wine's SQLRemoveDSNFromIni answers TRUE for an empty name too, so the removal succeeds");
            else
                report.Problem("SQLConfigDataSource returned TRUE");
            report.End();
            continue;
        }
        ExpectRecord(report, settings, postedBefore, refusal.code, refusal.text);
        for (const char* dsn : {"Demo", "9Lives", "NameOnly"})
            if (RegistryKeys(dsn)) report.Problem(std::string("reg query finds ") + dsn);
        report.End();
    }
    RunUnreachableEngine(settings, parent);
}

}  // namespace winetest
