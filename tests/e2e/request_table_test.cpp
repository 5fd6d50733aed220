// Every kind of request through SQLConfigDataSource, one row each, with the odbc.ini bytes it
// must leave in the user's and the system's file. The same rows run in two processes: one
// linked with the machine's installer, whichever release it is, and one linked with the locking
// stand-in, where no request may make a call that would wait for the configuration lock. What
// was stored is read back with the machine's odbcinst too.
#include "closed_folders.h"
#include "dialog_script.h"
#include "locking_installer_probe.h"
#include "odbc_request_fixture.h"
#include "resources/resource.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using dialogtest::ProbingUser;
using testenv::ClosedFolders;

// "{client}" in a row's files stands for the build's client driver.
std::string Expand(std::string text) {
    // The path depends on where the build was made, so the expected texts carry a marker and are
    // expanded while a test runs.
    const std::string client = testenv::BuildLibDir() + "/libtalclidr.so";
    // Each search starts again from the beginning, so every marker is replaced. The path must not
    // contain "{client}" itself, or the loop would not end. 8 is the marker's length.
    for (std::size_t at; (at = text.find("{client}")) != std::string::npos;) text.replace(at, 8, client);
    return text;
}

// The sections of an odbc.ini written by the installer, by name, each as its lines run.
std::vector<std::pair<std::string, std::string>> Sections(const std::string& file) {
    // A vector of pairs keeps the sections in file order. Empty lines are dropped and each kept
    // line gets its "\n" back, so kNeighbour gives one pair: "Neighbour", and its three lines
    // without the blank line that ends the section.
    std::vector<std::pair<std::string, std::string>> sections;
    for (std::size_t start = 0, end; start < file.size(); start = end + 1) {
        // Without a last line break, find gives npos and min turns it into the file's size; start
        // then becomes size + 1 and the loop ends.
        end = std::min(file.find('\n', start), file.size());
        const std::string line = file.substr(start, end - start);
        // The brackets need at least one character between them. Anything else that is not empty
        // belongs to the section before it, and lines ahead of the first header are dropped.
        if (line.size() > 2 && line.front() == '[' && line.back() == ']')
            sections.emplace_back(line.substr(1, line.size() - 2), line + "\n");
        else if (!line.empty() && !sections.empty())
            sections.back().second += line + "\n";
    }
    return sections;
}

// The section that the configure, rename and remove rows start from. Driver holds the driver's
// name here and the client library's path in the expected sections, so those rows also show that
// Driver is rewritten. ToolKey is not among the keys an add writes, and has to survive at the end
// of the section.
constexpr const char* kOld =
    "[Old]\nDriver=Kestrine ODBC Engine Interface\nDescription=Old one\nDBQ=DEMODATA\nOpenMode=1\n"
    "TranslationDLL=\nTranslationOption=\nToolKey=kept by another tool\n\n";
// A data source of another driver. It stands beside the one being worked on and must come out byte
// for byte as it went in.
constexpr const char* kNeighbour = "[Neighbour]\nDriver=Other Tool\nDescription=Next door\n\n";

// A row names only what differs from the defaults. A file that a row leaves out is written empty
// before the request and must be empty after it. Designated initialisers have to follow the order
// of the members, so a new member's place here fixes its place in the rows.
struct RequestRow {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* label;
    WORD request;
    std::vector<std::string> attributes;
    bool dialog = false;                                     // with the scripted user's window as the parent
    const char* script = nullptr;                            // what the user does: a file of tests/dialog_scripts
    const char* userBefore = "";
    const char* systemBefore = "";
    bool succeeds = true;
    const char* userAfter = "";
    const char* systemAfter = "";
    const char* tool = nullptr;                              // the same request as kestrine-dsn's arguments
};

// GoogleTest finds this by argument-dependent lookup and prints the label in a failure where it
// would otherwise dump the row's bytes.
void PrintTo(const RequestRow& value, std::ostream* out) { *out << value.label; }

// What an add writes: the client driver, then the keys in the order the library stores them.
constexpr const char* kFreshAdded =
    "[Fresh]\nDriver={client}\nDescription=Kestrine ODBC Engine Interface\nDBQ=DEMODATA\nOpenMode=0\n"
    "TranslationDLL=\nTranslationOption=\n\n";
// What the silent configure rows leave: Description and OpenMode are the two attributes they pass,
// and DBQ and ToolKey keep their stored values.
constexpr const char* kOldConfigured =
    "[Old]\nDriver={client}\nDescription=Changed\nDBQ=DEMODATA\nOpenMode=0\nTranslationDLL=\n"
    "TranslationOption=\nToolKey=kept by another tool\n\n";
// Differs from kOldConfigured only in OpenMode: the stored 1 stays, as the dialog rows pass
// nothing but the DSN, while the silent rows pass OpenMode=0.
constexpr const char* kOldThroughTheDialog =
    "[Old]\nDriver={client}\nDescription=Changed\nDBQ=DEMODATA\nOpenMode=1\nTranslationDLL=\n"
    "TranslationOption=\nToolKey=kept by another tool\n\n";
// Against kOld only Driver and OpenMode differ: 1 has become -4, and the description is still the
// old one.
constexpr const char* kOldExclusive =
    "[Old]\nDriver={client}\nDescription=Old one\nDBQ=DEMODATA\nOpenMode=-4\nTranslationDLL=\n"
    "TranslationOption=\nToolKey=kept by another tool\n\n";
constexpr const char* kFreshOnOrders =
    "[Fresh]\nDriver={client}\nDescription=Kestrine ODBC Engine Interface\nDBQ=ORDERS\nOpenMode=0\n"
    "TranslationDLL=\nTranslationOption=\n\n";
// The same section as kFreshAdded except for DBQ, which must be exactly these 20 letters, A to T.
constexpr const char* kFreshOnALongName =
    "[Fresh]\nDriver={client}\nDescription=Kestrine ODBC Engine Interface\nDBQ=ABCDEFGHIJKLMNOPQRST\nOpenMode=0\n"
    "TranslationDLL=\nTranslationOption=\n\n";
// The whole content of [Old] moves under the new name: Description, OpenMode=1 and the foreign
// ToolKey come along, and only the header and Driver differ.
constexpr const char* kRenamed =
    "[New]\nDriver={client}\nDescription=Old one\nDBQ=DEMODATA\nOpenMode=1\nTranslationDLL=\n"
    "TranslationOption=\nToolKey=kept by another tool\n\n";

// The arguments stand in file order. Both texts end with an empty line, so joining them gives the
// file's exact bytes with no separator to add.
std::string Joined(const char* first, const char* second) { return std::string(first) + second; }

// The rows hold bare pointers, many of them into the strings below. These are static so that the
// pointers stay valid for the whole run, also in the copies that ToolRows and GoogleTest make.
const std::vector<RequestRow>& Rows() {
    static const std::string oldAndNeighbour = Joined(kOld, kNeighbour);
    static const std::string addedBesideNeighbour = Joined(kNeighbour, kFreshAdded);
    static const std::string configuredAndNeighbour = Joined(kOldConfigured, kNeighbour);
    static const std::string dialogConfiguredAndNeighbour = Joined(kOldThroughTheDialog, kNeighbour);
    // The renamed section is expected behind the neighbour although [Old] stood ahead of it,
    // whereas a configured section keeps its place. Swapping the arguments would fail the byte
    // comparison.
    static const std::string renamedAndNeighbour = Joined(kNeighbour, kRenamed);
    static const std::string exclusiveAndNeighbour = Joined(kOldExclusive, kNeighbour);
    static const std::string ordersBesideNeighbour = Joined(kNeighbour, kFreshOnOrders);
    static const std::string longNameBesideNeighbour = Joined(kNeighbour, kFreshOnALongName);
    static const std::vector<RequestRow> rows = {
        {.label = "user_add_silent", .request = ODBC_ADD_DSN, .attributes = {"DSN=Fresh", "DBQ=DEMODATA"},
         .userBefore = kNeighbour, .userAfter = addedBesideNeighbour.c_str(),
         .tool = "add --silent Fresh DBQ=DEMODATA"},
        {.label = "system_add_silent", .request = ODBC_ADD_SYS_DSN, .attributes = {"DSN=Fresh", "DBQ=DEMODATA"},
         .systemBefore = kNeighbour, .systemAfter = addedBesideNeighbour.c_str(),
         .tool = "add --silent --system Fresh DBQ=DEMODATA"},
        {.label = "user_configure_silent", .request = ODBC_CONFIG_DSN,
         .attributes = {"DSN=Old", "Description=Changed", "OpenMode=0"}, .userBefore = oldAndNeighbour.c_str(),
         .userAfter = configuredAndNeighbour.c_str(), .tool = "configure --silent Old Description=Changed OpenMode=0"},
        {.label = "system_configure_silent", .request = ODBC_CONFIG_SYS_DSN,
         .attributes = {"DSN=Old", "Description=Changed", "OpenMode=0"}, .systemBefore = oldAndNeighbour.c_str(),
         .systemAfter = configuredAndNeighbour.c_str(),
         .tool = "configure --silent --system Old Description=Changed OpenMode=0"},
        // A data source of the same name in the other file stays.
        {.label = "user_remove_silent", .request = ODBC_REMOVE_DSN, .attributes = {"DSN=Old"},
         .userBefore = oldAndNeighbour.c_str(), .systemBefore = kOld, .userAfter = kNeighbour, .systemAfter = kOld,
         .tool = "remove --silent Old"},
        {.label = "system_remove_silent", .request = ODBC_REMOVE_SYS_DSN, .attributes = {"DSN=Old"},
         .userBefore = kOld, .systemBefore = oldAndNeighbour.c_str(), .userAfter = kOld, .systemAfter = kNeighbour,
         .tool = "remove --silent --system Old"},
        {.label = "user_add_dialog", .request = ODBC_ADD_DSN, .attributes = {}, .dialog = true, .script = "add_fresh",
         .userBefore = kNeighbour, .userAfter = addedBesideNeighbour.c_str()},
        {.label = "system_add_dialog", .request = ODBC_ADD_SYS_DSN, .attributes = {}, .dialog = true,
         .script = "add_fresh", .systemBefore = kNeighbour,
         .systemAfter = addedBesideNeighbour.c_str()},
        {.label = "user_configure_dialog", .request = ODBC_CONFIG_DSN, .attributes = {"DSN=Old"}, .dialog = true,
         .script = "configure_description", .userBefore = oldAndNeighbour.c_str(),
         .userAfter = dialogConfiguredAndNeighbour.c_str()},
        {.label = "system_configure_dialog", .request = ODBC_CONFIG_SYS_DSN, .attributes = {"DSN=Old"},
         .dialog = true, .script = "configure_description", .systemBefore = oldAndNeighbour.c_str(),
         .systemAfter = dialogConfiguredAndNeighbour.c_str()},
        {.label = "user_rename_dialog", .request = ODBC_CONFIG_DSN, .attributes = {"DSN=Old"}, .dialog = true,
         .script = "rename_to_new", .userBefore = oldAndNeighbour.c_str(), .userAfter = renamedAndNeighbour.c_str()},
        {.label = "system_rename_dialog", .request = ODBC_CONFIG_SYS_DSN, .attributes = {"DSN=Old"}, .dialog = true,
         .script = "rename_to_new", .systemBefore = oldAndNeighbour.c_str(), .systemAfter = renamedAndNeighbour.c_str()},
        {.label = "user_remove_with_a_parent", .request = ODBC_REMOVE_DSN, .attributes = {"DSN=Old"}, .dialog = true,
         .userBefore = oldAndNeighbour.c_str(), .userAfter = kNeighbour},
        // The Test button connects through the Driver Manager to the client driver in this
        // process; the request then ends with Cancel and stores nothing.
        {.label = "connection_test", .request = ODBC_CONFIG_DSN, .attributes = {"DSN=Old"}, .dialog = true,
         .script = "connection_test", .userBefore = oldAndNeighbour.c_str(), .succeeds = false,
         .userAfter = oldAndNeighbour.c_str()},
        {.label = "user_rename_onto_a_stored_name_refused", .request = ODBC_CONFIG_DSN, .attributes = {"DSN=Old"},
         .dialog = true, .script = "rename_onto_stored_no", .userBefore = oldAndNeighbour.c_str(), .succeeds = false,
         .userAfter = oldAndNeighbour.c_str()},
        {.label = "user_options_dialog", .request = ODBC_CONFIG_DSN, .attributes = {"DSN=Old"}, .dialog = true,
         .script = "options_exclusive", .userBefore = oldAndNeighbour.c_str(),
         .userAfter = exclusiveAndNeighbour.c_str()},
        {.label = "user_create_database_dialog", .request = ODBC_ADD_DSN, .attributes = {}, .dialog = true,
         .script = "create_database", .userBefore = kNeighbour, .userAfter = ordersBesideNeighbour.c_str()},
        {.label = "user_create_database_with_a_long_name", .request = ODBC_ADD_DSN, .attributes = {}, .dialog = true,
         .script = "long_database_name", .userBefore = kNeighbour, .userAfter = longNameBesideNeighbour.c_str()},
        {.label = "user_add_dialog_refused_name", .request = ODBC_ADD_DSN, .attributes = {}, .dialog = true,
         .script = "refused_name_in_dialog", .userBefore = kNeighbour, .succeeds = false, .userAfter = kNeighbour},
        {.label = "user_cancelled_folder_browser", .request = ODBC_ADD_DSN, .attributes = {}, .dialog = true,
         .script = "cancelled_browser", .userBefore = kNeighbour, .succeeds = false, .userAfter = kNeighbour},
    };
    return rows;
}

std::vector<RequestRow> ToolRows() {
    std::vector<RequestRow> rows;
    // A null tool counts as false, which leaves out the rows that need a window. The six silent
    // rows remain, add, configure and remove for the user and for the system, and each of them has
    // arguments to pass.
    std::copy_if(Rows().begin(), Rows().end(), std::back_inserter(rows), [](const auto& row) { return row.tool; });
    return rows;
}

// Both suites share this fixture and its course: write the two files, close their folders, make
// the request, then compare the bytes, what odbcinst reads and what lies in the folders.
class Requests : public dialogtest::OdbcRequestTest, public ::testing::WithParamInterface<RequestRow> {
protected:
    Requests() {
        // The stand-in's folder is the system directory, so that its system copy is the same file.
        if (locking.Present()) systemDir.emplace("TALSETUP_SYSTEM_DIR", locking.Folder());
        // Comes before the request so that the violations read afterwards belong to this row
        // alone.
        locking.Clear();
    }

    // What the machine's odbcinst reads of the data sources: the names, and each section whole.
    void ExpectOdbcinstReads(const std::string& userIni, const std::string& systemIni) const {
        // Both arguments are the expected texts with the marker already expanded, not the files.
        // In user_remove_silent the user text gives Neighbour and the system text adds Old, so the
        // system's Old must have come into view.
        std::vector<std::string> names;
        std::vector<std::pair<std::string, std::string>> shown = Sections(userIni);
        // A user data source hides a system one of the same name.
        for (const auto& section : Sections(systemIni))
            if (std::none_of(shown.begin(), shown.end(), [&](const auto& s) { return s.first == section.first; }))
                shown.push_back(section);
        for (const auto& [name, text] : shown) names.push_back(name);
        // The vectors are compared in order, so Listed() has to give its names sorted too.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(Listed(), names);
        // The whole output is compared, header included. The text comes from Sections and so has
        // no blank line at its end.
        for (const auto& [name, text] : shown)
            EXPECT_EQ(sandbox.RunProgram("odbcinst -q -s -n '" + name + "'").output, text) << name;
    }

    // Nothing of the library's is left beside either file, whatever the request did.
    void ExpectNothingBesideTheFiles() const {
        // The two folders hold three files between them. A temporary file, lock or backup left by
        // a request would show up as a further name.
        std::vector<std::string> names;
        for (const auto& folder : {sandbox.UserIni().parent_path(), sandbox.SystemIni().parent_path()})
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order. Sorted by bytes, ".odbc.ini" comes first,
        // and "odbc.ini" precedes "odbcinst.ini" because '.' is less than 'i'.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{".odbc.ini", "odbc.ini", "odbcinst.ini"}));
    }

    // A script of tests/dialog_scripts, with its two folders made in this sandbox.
    std::optional<dialogscript::Script> LoadScript(const std::string& name) const {
        dialogscript::Places places{(sandbox.Root() / "dictionary").string(), (sandbox.Root() / "location").string(),
                                    testenv::BuildLibDir() + "/libtalclidr.so"};
        std::filesystem::create_directories(places.dictionary);
        std::filesystem::create_directories(places.location);
        const std::string text = testenv::ReadFile(std::string(TALSETUP_DIALOG_SCRIPTS) + "/" + name + ".txt");
        std::string error;
        auto script = dialogscript::Parse(name, text, places, error);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a script that does not
        // parse is reported here and the caller stops the test on the empty result.
        EXPECT_TRUE(script) << error;
        return script;
    }

    // Hands every step to the scripted user before the request is made, because the request
    // returns only when its dialog has ended and nothing could be clicked after that.
    void Perform(const dialogscript::Script& script) {
        using Kind = dialogscript::Step::Kind;
        for (const auto& step : script.steps) {
            // There is no default case, so a step of a new kind would be passed over until it gets
            // a case here.
            switch (step.kind) {
            case Kind::Type: user.Type(step.id, step.text); break;
            case Kind::Clear: user.Clear(step.id); break;
            case Kind::Click: user.Click(step.id); break;
            case Kind::Choose: user.Choose(step.id, step.text); break;
            // Only the button is given here. The caption and text that the step expects are
            // compared later, in ExpectScriptOutcome.
            case Kind::Answer: user.AnswerMessageBox(step.id); break;
            case Kind::PickFolder: user.PickFolder(step.text); break;
            case Kind::CancelBrowser: user.CancelBrowser(); break;
            }
        }
    }

    // What the script says the request leaves: its result, the message boxes in their order and
    // the stored keys, read with the machine's odbcinst.
    void ExpectScriptOutcome(const dialogscript::Script& script, BOOL result) const {
        EXPECT_EQ(result != 0, script.result) << script.name;
        // Each Answer step stands for one expected message box. Comparing whole lists catches a
        // box that no step answers, one that did not appear and two in the wrong order.
        std::vector<std::string> expectedBoxes, shownBoxes;
        for (const auto& step : script.steps)
            if (step.kind == dialogscript::Step::Kind::Answer) expectedBoxes.push_back(step.caption + " | " + step.text);
        for (const auto& box : user.MessageBoxes()) shownBoxes.push_back(box.caption + " | " + box.text);
        EXPECT_EQ(shownBoxes, expectedBoxes) << script.name;
        // Only the keys that the script lists are checked here; the comparison of the file's bytes
        // covers the others.
        for (const auto& [dsn, keys] : script.stored) {
            const auto section = OdbcinstSection(dsn);
            for (const auto& [key, value] : keys) {
                const auto found = section.find(key);
                EXPECT_TRUE(found != section.end() && found->second == value)
                    << script.name << ": [" << dsn << "] " << key << "=" << value << " is not stored";
            }
        }
        // OdbcinstSection gives an empty map for a name that odbcinst does not find, and that is
        // what counts as missing here.
        for (const auto& dsn : script.missing) EXPECT_TRUE(OdbcinstSection(dsn).empty()) << dsn << " is still stored";
    }

    // A data source's keys as the machine's odbcinst prints them.
    odbcenv::Section OdbcinstSection(const std::string& dsn) const {
        odbcenv::Section section;
        const auto run = sandbox.RunProgram("odbcinst -q -s -n '" + dsn + "'");
        // A failing odbcinst is no test failure at this point: the empty section lets the caller
        // decide whether the name should have been there.
        if (run.status != 0) return section;
        for (const auto& [name, text] : Sections(run.output)) {
            // Each text from Sections begins with its header line, so the first line break exists
            // and the keys start right after it.
            for (std::size_t start = text.find('\n') + 1, end; start < text.size(); start = end + 1) {
                end = std::min(text.find('\n', start), text.size());
                const std::string line = text.substr(start, end - start);
                // The split is at the first '=', so a value may contain further ones.
                // "TranslationDLL=" is stored with an empty value, which keeps it apart from a key
                // that is not there.
                const std::size_t equals = line.find('=');
                if (equals != std::string::npos) section[line.substr(0, equals)] = line.substr(equals + 1);
            }
        }
        return section;
    }

    odbcenv::LockingInstallerProbe locking;
    // Stays empty with the machine's installer. Declared after locking, it is destroyed first, so
    // the variable is restored while the probe still exists.
    std::optional<testenv::ScopedEnv> systemDir;
};

TEST_P(Requests, WriteTheSameBytesOnEveryInstaller) {
    const auto& row = GetParam();
    // Both files have to exist before the folders are closed, since the request can then rewrite
    // them but make no new file next to them.
    testenv::WriteFile(sandbox.UserIni(), row.userBefore);
    testenv::WriteFile(sandbox.SystemIni(), row.systemBefore);
    const ClosedFolders closed({sandbox.UserIni().parent_path(), sandbox.SystemIni().parent_path()});
    // Confirms that the closing took effect. Otherwise a request that made a file and deleted it
    // again would pass unnoticed, as the later look into the folders sees only what is left.
    ASSERT_TRUE(closed.TakeNoNewFile());
    std::optional<dialogscript::Script> script;
    // user_remove_with_a_parent has a window but no script: nothing is prepared for the user, and
    // the removal must finish without any step.
    if (row.script != nullptr) {
        script = LoadScript(row.script);
        ASSERT_TRUE(script);
        Perform(*script);
    }

    // The null parent is what makes a request silent; the attributes are the same kind of list in
    // both cases.
    const BOOL result = Request(row.dialog ? user.ParentWindow() : nullptr, row.request, row.attributes);

    EXPECT_EQ(result != 0, row.succeeds);
    EXPECT_EQ(locking.Violations(), std::vector<std::string>{}) << "calls that wait for ever on a locking installer";
    // A cancelled or refused row is judged by its result, its unchanged files and its script, not
    // by the installer's error list.
    if (row.succeeds) {
        EXPECT_EQ(odbcenv::InstallerErrors().size(), 0u);
    }
    // Only the texts for afterwards are expanded; those for before hold no marker and are written
    // as they stand.
    const std::string userAfter = Expand(row.userAfter);
    const std::string systemAfter = Expand(row.systemAfter);
    EXPECT_EQ(testenv::ReadFile(sandbox.UserIni()), userAfter);
    EXPECT_EQ(testenv::ReadFile(sandbox.SystemIni()), systemAfter);
    ExpectOdbcinstReads(userAfter, systemAfter);
    ExpectNothingBesideTheFiles();
    if (script) ExpectScriptOutcome(*script, result);
}

// The silent requests once more through kestrine-dsn, a process of its own that loads the same
// installer as this one: the machine's, or the stand-in put first in its library path.
using ToolRequests = Requests;

// Takes its rows from ToolRows, so row.tool is not null here. Rows() itself would bring in dialog
// rows, which have no arguments to build a command from.
TEST_P(ToolRequests, WriteTheSameBytesThroughKestrineDsn) {
    const auto& row = GetParam();
    testenv::WriteFile(sandbox.UserIni(), row.userBefore);
    testenv::WriteFile(sandbox.SystemIni(), row.systemBefore);
    const ClosedFolders closed({sandbox.UserIni().parent_path(), sandbox.SystemIni().parent_path()});
    ASSERT_TRUE(closed.TakeNoNewFile());
    const std::string installer = locking.Present() ? "LD_LIBRARY_PATH='" + locking.Folder() + "' " : "";

    // For user_add_silent the command ends in "/kestrine-dsn add --silent Fresh DBQ=DEMODATA
    // </dev/null". With no input to read, a tool that asked a question would get end of file and
    // not hang the test.
    const auto run = sandbox.RunProgram(installer + TALSETUP_BIN_DIR "/kestrine-dsn " + row.tool + " </dev/null");

    EXPECT_EQ(run.status, row.succeeds ? 0 : 1) << run.output;
    // The installer calls happen in the child process, so a violation is looked for in the
    // captured output by its prefix.
    EXPECT_EQ(run.output.find("locking installer:"), std::string::npos) << run.output;
    const std::string userAfter = Expand(row.userAfter);
    const std::string systemAfter = Expand(row.systemAfter);
    EXPECT_EQ(testenv::ReadFile(sandbox.UserIni()), userAfter);
    EXPECT_EQ(testenv::ReadFile(sandbox.SystemIni()), systemAfter);
    ExpectOdbcinstReads(userAfter, systemAfter);
    ExpectNothingBesideTheFiles();
}

// Gives names such as Table/Requests.WriteTheSameBytesOnEveryInstaller/user_add_silent. The prefix
// can be the same for both suites because the suite's name keeps them apart.
INSTANTIATE_TEST_SUITE_P(Table, Requests, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return std::string(info.param.label); });
INSTANTIATE_TEST_SUITE_P(Table, ToolRequests, ::testing::ValuesIn(ToolRows()),
                         [](const auto& info) { return std::string(info.param.label); });

// On a locking installer a request whose data-source file cannot be seen fails at once, says why,
// and writes nothing: here the user's file cannot be made (its folder is missing), so the
// installer opens no file at all.
TEST(UnseenMode, RequestFailsAtOnceNamingTheLockAndWritesNothing) {
    odbcenv::LockingInstallerProbe locking;
    if (!locking.Present()) GTEST_SKIP() << "only an installer that holds its lock across ConfigDSN has no mode to ask";
    odbcenv::OdbcSandbox sandbox;
    // Gives the system file known content, so that a request which turned to it in place of the
    // user's file would be noticed below.
    testenv::WriteFile(sandbox.SystemIni(), kNeighbour);
    // Set after the sandbox is made, so this path is the one in force, and restored before the
    // sandbox goes. Nothing creates the folder "missing".
    testenv::ScopedEnv userIni("ODBCINI", (sandbox.Root() / "missing" / ".odbc.ini").string());
    const std::string attributes = odbcenv::Attributes({"DSN=Unseen", "DBQ=DEMODATA"});

    EXPECT_FALSE(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, odbcenv::kDriver, attributes.c_str()));

    EXPECT_EQ(locking.Violations(), std::vector<std::string>{});
    // Fetched straight after the request, before another installer call can replace the list.
    const auto errors = odbcenv::InstallerErrors();
    // Has to stop the test on a wrong count, because errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, static_cast<DWORD>(ODBC_ERROR_REQUEST_FAILED));
    EXPECT_NE(errors[0].text.find("unixODBC does so from 2.3.13"), std::string::npos) << errors[0].text;
    EXPECT_EQ(testenv::ReadFile(sandbox.SystemIni()), kNeighbour);

    // The same request through the tool in a process of its own: it must exit with 1 and print the
    // reason for the user to read.
    const auto run = sandbox.RunProgram("LD_LIBRARY_PATH='" + locking.Folder() + "' " TALSETUP_BIN_DIR
                                        "/kestrine-dsn add --silent Unseen DBQ=DEMODATA </dev/null");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("keeps its configuration locked"), std::string::npos) << run.output;
}

}  // namespace
