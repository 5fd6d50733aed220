// The user scripts of tests/dialog_scripts on the system's user32: each request goes through
// the installer's SQLConfigDataSource with a window of this program as the parent, the
// scripted user answers the dialogs from a thread of its own, and what was stored is read back
// through SQLGetPrivateProfileString and reg.exe.
#include "dialog_user.h"
#include "odbc_store.h"
#include "report.h"
#include "requests.h"
#include "sections.h"
#include "wine_differences.h"

#include <odbcinst.h>
#include <shlobj.h>

namespace winetest {
namespace {

// A folder left by an earlier run is used again, since the result of CreateDirectory is not looked
// at.
std::string DesktopFolder(const char* name) {
    char desktop[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop);
    const std::string folder = std::string(desktop) + "\\" + name;
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// Must run on the thread that owns `parent`: that thread's id is what the user is given to find
// the dialogs by, and its window receives the markers.
void RunScript(const dialogscript::Script& script, const Settings& settings, HWND parent) {
    Report& report = TheReport();
    report.Begin("dialogs." + script.name);
    report.Note(script.comment);
    // Every script starts from the same stored data sources, so the order of the scripts does not
    // matter to what they find.
    StoreFixture(settings.engineDriverFile);

    DialogUser user(parent, GetCurrentThreadId(), settings.pictureFolder);
    // The user has to be at work before the request, which does not return while a dialog waits
    // for an answer.
    user.Start(script.steps);
    const BOOL result = Request(parent, script.add ? ODBC_ADD_DSN : ODBC_CONFIG_DSN, script.attributes);
    // Finish waits for the user's thread, so the boxes below are read after that thread has
    // stopped adding to them.
    for (const auto& failure : user.Finish()) report.Problem(failure);

    for (const auto& box : user.Boxes()) report.Note("box \"" + box.caption + "\" \"" + box.text + "\"");
    report.Note(std::string("ConfigDSN -> ") + (result ? "TRUE" : "FALSE"));
    // The installer's records are added to the problem only when the result is not the expected
    // one, to show why.
    if ((result != 0) != script.result) {
        std::string errors;
        for (const auto& error : InstallerErrors()) errors += " [" + std::to_string(error.code) + " " + error.text + "]";
        report.Problem(std::string("SQLConfigDataSource returned ") + (result ? "TRUE" : "FALSE") + errors);
    }
    for (const auto& [dsn, keys] : script.stored) {
        const auto registry = RegistryKeys(dsn);
        for (const auto& [key, value] : keys) {
            const auto profile = ProfileValue(dsn, key);
            // A key that is not stored compares unequal to any expected value, even an empty one.
            if (profile != value) {
                if (auto known = KnownStoredDifference(key, profile)) {
                    report.Known("[" + dsn + "] " + key + ": " + std::string(*known));
                    // A known difference also skips the registry comparison for this key, which
                    // would otherwise report the same thing as a problem.
                    continue;
                }
                report.Problem("[" + dsn + "] " + key + " is " + (profile ? "\"" + *profile + "\"" : "not stored") +
                               " through SQLGetPrivateProfileString, not \"" + value + "\"");
            }
            // Without a registry key the iterator is only a placeholder; the test below checks
            // `registry` first and so never compares it.
            const auto found = registry ? registry->find(key) : Keys::const_iterator{};
            if (!registry || found == registry->end() || found->second != value)
                report.Problem("[" + dsn + "] " + key + " differs in reg query");
        }
        NoteStored(dsn);
    }
    for (const auto& dsn : script.missing) ExpectRemoved(report, dsn);
    report.End();
}

}  // namespace

void RunDialogScripts(const Settings& settings, HWND parent) {
    Report& report = TheReport();
    // The two desktop folders and the client driver's file are handed to the reader of the
    // scripts, so they are made before any script is read.
    dialogscript::Places places{DesktopFolder("kestrine-dictionary"), DesktopFolder("kestrine-location"),
                                settings.clientDriverFile};
    std::string error;
    const auto scripts = dialogscript::ReadFolder(settings.scriptFolder, places, error);
    // A reading error is a failure of its own but does not stop the scripts that were read. An
    // empty result fails too, so a wrong folder cannot pass as a run with nothing to do.
    if (!error.empty()) report.Fail("dialogs.read", error);
    if (scripts.empty()) report.Fail("dialogs.read", "no script in " + settings.scriptFolder);
    for (const auto& script : scripts) {
        if (!settings.onlyScript.empty() && script.name != settings.onlyScript) continue;
        // This one script is skipped by name when the run was told to make no connection, and the
        // reason given on the command line is printed with it.
        if (!settings.connect && script.name == "connection_test") {
            report.Skip("dialogs." + script.name, settings.noConnectReason);
            continue;
        }
        RunScript(script, settings, parent);
    }
}

}  // namespace winetest
