// Silent add, configure and remove of a user data source through the installer's
// SQLConfigDataSource, each read back through SQLGetPrivateProfileString and reg.exe.
#include "odbc_store.h"
#include "report.h"
#include "requests.h"
#include "sections.h"
#include "wine_differences.h"

#include <odbcinst.h>

namespace winetest {
namespace {

// The keys `expected` as both readers see them.
void ExpectStored(Report& report, const std::string& dsn, const Keys& expected) {
    const auto registry = RegistryKeys(dsn);
    // A missing key is reported once here; the loop then leaves out the registry half instead of
    // failing again for each expected key.
    if (!registry) report.Problem("reg query finds no key " + dsn);
    for (const auto& [key, value] : expected) {
        const auto profile = ProfileValue(dsn, key);
        if (profile != value) {
            // A known difference settles this key for both readers: the continue also skips the
            // registry check, where a Driver value that was never written would only fail a second
            // time.
            if (auto known = KnownStoredDifference(key, profile)) {
                report.Known(key + ": " + std::string(*known));
                continue;
            }
            report.Problem("SQLGetPrivateProfileString gives " + key + "=" + (profile ? *profile : "(not stored)") +
                           ", not " + value);
        }
        if (registry) {
            const auto found = registry->find(key);
            if (found == registry->end() || found->second != value)
                report.Problem("reg query gives " + key + "=" + (found == registry->end() ? "(not stored)" : found->second) +
                               ", not " + value);
        }
    }
}

}  // namespace

void ExpectRemoved(Report& report, const std::string& dsn) {
    // Gone means gone for both readers. Wine's known difference is asked for only after this test,
    // so a removal that does work there passes like any other.
    if (ProfileKeyNames(dsn).empty() && !RegistryKeys(dsn)) return;
    if (auto known = KnownRemovalDifference()) report.Known(dsn + ": " + std::string(*known));
    else report.Problem(dsn + " is still stored (SQLGetPrivateProfileString lists its keys, reg query finds it)");
}

void NoteStored(const std::string& dsn) {
    Report& report = TheReport();
    std::string keys;
    for (const auto& name : ProfileKeyNames(dsn)) keys += "  " + name + "=" + ProfileValue(dsn, name).value_or("?") + "\n";
    report.Note("[" + dsn + "] through SQLGetPrivateProfileString:\n" + (keys.empty() ? "  (not stored)\n" : keys) +
                "reg query:\n" + RegistryQuery(dsn));
}

// The cases build on each other and must keep this order: Silent is added, then changed, then
// replaced by Renamed, which the last case removes.
void RunSilentRequests(const Settings& settings) {
    Report& report = TheReport();
    // A Silent left by an earlier run could otherwise supply the keys that the add is checked for.
    RemoveUserDataSource("Silent");

    report.Begin("silent.add");
    if (!Request(nullptr, ODBC_ADD_DSN, {"DSN=Silent", "DBQ=DEMODATA"})) report.Problem("SQLConfigDataSource returned FALSE");
    // The request gives only DBQ besides the name, so the other keys are ones the library has to
    // fill in. An empty expected value must still be stored: a key that is absent does not equal
    // "".
    ExpectStored(report, "Silent",
                 {{"Description", kEngineDriver}, {"DBQ", "DEMODATA"}, {"OpenMode", "0"}, {"TranslationDLL", ""},
                  {"TranslationOption", ""}, {"Driver", settings.clientDriverFile}});
    NoteStored("Silent");
    report.End();

    report.Begin("silent.configure");
    if (!Request(nullptr, ODBC_CONFIG_DSN, {"DSN=Silent", "Description=Changed", "OpenMode=-1"}))
        report.Problem("SQLConfigDataSource returned FALSE");
    // DBQ was not in this request; expecting DEMODATA checks that configuring leaves the keys not
    // given as they were.
    ExpectStored(report, "Silent",
                 {{"Description", "Changed"}, {"DBQ", "DEMODATA"}, {"OpenMode", "-1"}, {"Driver", settings.clientDriverFile}});
    NoteStored("Silent");
    report.End();

    // A request without a window names one data source only: a rename is the DSN Setup
    // dialog's (the rename scripts), and here it is what an installation program does
    // instead: add under the new name, then remove the old one.
    report.Begin("silent.rename_as_add_and_remove");
    if (!Request(nullptr, ODBC_ADD_DSN, {"DSN=Renamed", "DBQ=DEMODATA", "Description=Changed", "OpenMode=-1"}))
        report.Problem("the add returned FALSE");
    if (!Request(nullptr, ODBC_REMOVE_DSN, {"DSN=Silent"})) report.Problem("the remove returned FALSE");
    ExpectStored(report, "Renamed", {{"Description", "Changed"}, {"DBQ", "DEMODATA"}, {"OpenMode", "-1"}});
    ExpectRemoved(report, "Silent");
    NoteStored("Renamed");
    report.End();

    report.Begin("silent.remove");
    if (!Request(nullptr, ODBC_REMOVE_DSN, {"DSN=Renamed"})) report.Problem("SQLConfigDataSource returned FALSE");
    ExpectRemoved(report, "Renamed");
    // After a removal that worked, the profile half of this note reads "(not stored)"; on Wine it
    // shows what stayed behind.
    NoteStored("Renamed");
    report.End();
}

}  // namespace winetest
