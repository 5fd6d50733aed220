// The command-line tools as administrators and installer scripts run them: real processes in a
// private unixODBC world, their exit codes, what they print on each stream, and the files they
// leave, read back with the files themselves and with clients nobody here wrote (odbcinst,
// python3's json module, bash).
#include "odbc_sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using odbcenv::OdbcSandbox;

const std::string kBin = TALSETUP_BIN_DIR;
const std::string kTool = kBin + "/kestrine-dsn";

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `commandLine` through the shell with standard input empty and its two output streams
// kept apart; the sandbox's environment is this process's.
Outcome Shell(const OdbcSandbox& sandbox, const std::string& commandLine) {
    const fs::path out = sandbox.Root() / "run.out";
    const fs::path err = sandbox.Root() / "run.err";
    std::string full = "(" + commandLine + ") </dev/null >'" + out.string() + "' 2>'" + err.string() + "'";
    int status = std::system(full.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = testenv::ReadFile(out);
    outcome.err = testenv::ReadFile(err);
    return outcome;
}

std::string Describe(const Outcome& outcome) {
    return "exit " + std::to_string(outcome.status) + "\n--- stdout\n" + outcome.out + "--- stderr\n" + outcome.err;
}

bool HasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

bool HasLineStartingWith(const std::string& text, const std::string& start) {
    return ("\n" + text).find("\n" + start) != std::string::npos;
}

// Both odbc.ini files as they stand, to show that a refused request changed neither.
std::string BothIniFiles(const OdbcSandbox& sandbox) {
    return testenv::ReadFile(sandbox.UserIni()) + "\n--- system\n" + testenv::ReadFile(sandbox.SystemIni());
}

constexpr const char* kKeepSection = "[Keep]\nDriver=Another Driver\nDatabase=keep\n";

// ---------------------------------------------------------------------------------------------
// Registration

TEST(Tools, RegisterThenAddConfigureRemove) {
    OdbcSandbox sandbox;
    fs::remove(sandbox.Root() / "etc" / "odbcinst.ini");
    fs::remove(sandbox.SystemIni());

    auto registered = Shell(sandbox, kBin + "/talsetup-register --lib-dir " + testenv::BuildLibDir());
    ASSERT_EQ(registered.status, 0) << Describe(registered);
    auto driver = OdbcSandbox::ReadSection(sandbox.Root() / "etc" / "odbcinst.ini", odbcenv::kDriver);
    ASSERT_TRUE(driver);
    EXPECT_EQ((*driver)["Setup"], testenv::BuildLibDir() + "/libtalsetup.so");
    EXPECT_EQ((*driver)["Setup64"], testenv::BuildLibDir() + "/libtalsetup.so");
    EXPECT_TRUE(fs::exists(sandbox.SystemIni())) << "an empty system odbc.ini is created";

    auto drivers = Shell(sandbox, "odbcinst -q -d");
    EXPECT_NE(drivers.out.find(std::string("[") + odbcenv::kDriver + "]"), std::string::npos) << drivers.out;

    auto added = Shell(sandbox, kTool + " add --system 'Tool Demo' DBQ=DEMODATA");
    ASSERT_EQ(added.status, 0) << Describe(added);
    EXPECT_EQ(added.out, "System data source \"Tool Demo\" added\n");
    EXPECT_EQ((*OdbcSandbox::ReadSection(sandbox.SystemIni(), "Tool Demo"))["DBQ"], "DEMODATA");

    auto configured = Shell(sandbox, kTool + " configure --system 'Tool Demo' Description=Edited");
    ASSERT_EQ(configured.status, 0) << Describe(configured);
    EXPECT_EQ((*OdbcSandbox::ReadSection(sandbox.SystemIni(), "Tool Demo"))["Description"], "Edited");
    auto shown = Shell(sandbox, "odbcinst -q -s -n 'Tool Demo'");
    EXPECT_NE(shown.out.find("Description=Edited"), std::string::npos) << shown.out;

    auto removed = Shell(sandbox, kTool + " remove --system 'Tool Demo'");
    ASSERT_EQ(removed.status, 0) << Describe(removed);
    EXPECT_FALSE(OdbcSandbox::ReadSection(sandbox.SystemIni(), "Tool Demo"));

    auto unregistered = Shell(sandbox, kBin + "/talsetup-register --remove");
    ASSERT_EQ(unregistered.status, 0) << Describe(unregistered);
    EXPECT_FALSE(OdbcSandbox::ReadSection(sandbox.Root() / "etc" / "odbcinst.ini", odbcenv::kDriver));
}

TEST(Tools, RegisterAndUnregisterInAGivenFolder) {
    OdbcSandbox sandbox;
    const fs::path folder = sandbox.Root() / "elsewhere";
    fs::create_directories(folder);

    auto registered = Shell(sandbox, kTool + " register --lib-dir " + testenv::BuildLibDir() + " --odbcinst-dir " +
                                       folder.string());
    ASSERT_EQ(registered.status, 0) << Describe(registered);
    EXPECT_TRUE(fs::exists(folder / "odbc.ini"));
    auto engine = OdbcSandbox::ReadSection(folder / "odbcinst.ini", odbcenv::kDriver);
    ASSERT_TRUE(engine);
    EXPECT_EQ((*engine)["Setup64"], testenv::BuildLibDir() + "/libtalsetup.so");
    EXPECT_TRUE(OdbcSandbox::ReadSection(folder / "odbcinst.ini", "Kestrine ODBC Client Interface"));
    auto drivers = Shell(sandbox, "ODBCSYSINI='" + folder.string() + "' odbcinst -q -d");
    EXPECT_TRUE(HasLine(drivers.out, "[Kestrine ODBC Engine Interface]")) << drivers.out;
    EXPECT_TRUE(HasLine(drivers.out, "[Kestrine ODBC Client Interface]")) << drivers.out;

    auto unregistered = Shell(sandbox, kTool + " unregister --odbcinst-dir " + folder.string());
    ASSERT_EQ(unregistered.status, 0) << Describe(unregistered);
    drivers = Shell(sandbox, "ODBCSYSINI='" + folder.string() + "' odbcinst -q -d");
    EXPECT_EQ(drivers.out.find("Kestrine"), std::string::npos) << drivers.out;

    auto nowhere = Shell(sandbox, kTool + " register --odbcinst-dir " + (sandbox.Root() / "missing").string());
    EXPECT_EQ(nowhere.status, 1) << Describe(nowhere);
    EXPECT_TRUE(HasLineStartingWith(nowhere.err, "kestrine-dsn: there is no folder ")) << Describe(nowhere);
}

TEST(Tools, RegisterRefusesAFolderWithoutTheLibrary) {
    OdbcSandbox sandbox;
    for (const std::string& program : {kBin + "/talsetup-register", kTool + " register"}) {
        auto run = Shell(sandbox, program + " --lib-dir " + sandbox.Root().string());
        EXPECT_EQ(run.status, 1) << program;
        EXPECT_NE(run.err.find("no libtalsetup.so"), std::string::npos) << Describe(run);
    }
}

// ---------------------------------------------------------------------------------------------
// A silent request that the setup library refuses: exit 1, the reason on standard error, and
// both odbc.ini files as they were.

struct RefusalCase {
    const char* label;
    const char* engine;     // engine.ini of the stand-in engine
    const char* arguments;  // after "kestrine-dsn add --silent"
    const char* headline;   // the tool's own first line
    const char* reason;     // the start of the line of the setup library's reason; null: any
};

void PrintTo(const RefusalCase& row, std::ostream* out) { *out << row.label; }

class SilentRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(SilentRefusal, ExitsOneWithTheReasonAndWritesNothing) {
    const RefusalCase& row = GetParam();
    OdbcSandbox sandbox(row.engine);
    testenv::WriteFile(sandbox.UserIni(), kKeepSection);
    const std::string before = BothIniFiles(sandbox);

    auto run = Shell(sandbox, kTool + " add --silent " + row.arguments);

    EXPECT_EQ(run.status, 1) << Describe(run);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(HasLine(run.err, row.headline)) << Describe(run);
    // Each line is one installer record in plain words: a message box's line breaks are gone.
    EXPECT_FALSE(HasLine(run.err, "kestrine-dsn: the setup library gave no reason")) << Describe(run);
    if (row.reason != nullptr) {
        EXPECT_TRUE(HasLineStartingWith(run.err, row.reason)) << Describe(run);
    }
    EXPECT_EQ(BothIniFiles(sandbox), before);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, SilentRefusal,
    testing::Values(
        RefusalCase{"RefusedName", "server=yes\n", "9Lives DBQ=DEMODATA",
                    "kestrine-dsn: the data source \"9Lives\" was not added",
                    "kestrine-dsn: '9Lives' cannot be used as a data source name. Make sure that the first "
                    "character is a letter,"},
        RefusalCase{"NameWithALineBreak", "server=yes\n", "\"$(printf 'Nl\\nX')\" DBQ=DEMODATA",
                    "kestrine-dsn: the data source \"Nl?X\" was not added", nullptr},
        RefusalCase{"UnknownDatabase", "server=yes\n", "Nowhere DBQ=NOSUCHDATABASE",
                    "kestrine-dsn: the data source \"Nowhere\" was not added",
                    "kestrine-dsn: Failed to gather information on the remote database."},
        RefusalCase{"NoEngine", "server=no\nworkstation=absent\n", "Lonely DBQ=DEMODATA",
                    "kestrine-dsn: the data source \"Lonely\" was not added",
                    "kestrine-dsn: Cannot connect to Kestrine.SQL Server or Kestrine Workstation Engine."}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.label); });

// The installer would take a configure of a name nobody stored for a new data source without a
// database, report the removal of nothing as done, and hand another driver's data source to this
// driver's setup: the command refuses each, and a name stored in other case is still found.
TEST(Tools, ConfigureAndRemoveTouchOnlyAStoredDataSourceOfThisDriver) {
    OdbcSandbox sandbox;
    const std::string ours = "[Ours]\nDriver=" + std::string(odbcenv::kDriver) + "\nDBQ=DEMODATA\n\n";
    testenv::WriteFile(sandbox.UserIni(), std::string(kKeepSection) + "\n" + ours);
    const std::string before = BothIniFiles(sandbox);
    const struct {
        std::string arguments;
        std::string line;
    } refusals[] = {
        {"configure --silent Typo Description=x",
         "kestrine-dsn: the data source \"Typo\" was not configured: it is not stored in the user odbc.ini (add "
         "makes a new one)"},
        {"remove --silent Typo", "kestrine-dsn: the data source \"Typo\" was not removed: it is not stored in the "
                                 "user odbc.ini"},
        {"remove --system --silent Ours", "kestrine-dsn: the system data source \"Ours\" was not removed: it is not "
                                          "stored in the system odbc.ini"},
        {"configure --silent Keep Description=x",
         "kestrine-dsn: the data source \"Keep\" was not configured: it belongs to the driver \"Another Driver\", "
         "not \"Kestrine ODBC Engine Interface\""},
        {"remove --silent Keep", "kestrine-dsn: the data source \"Keep\" was not removed: it belongs to the driver "
                                 "\"Another Driver\", not \"Kestrine ODBC Engine Interface\""},
    };
    for (const auto& refusal : refusals) {
        auto run = Shell(sandbox, kTool + " " + refusal.arguments);
        EXPECT_EQ(run.status, 1) << refusal.arguments << "\n" << Describe(run);
        EXPECT_EQ(run.out, "") << refusal.arguments;
        EXPECT_EQ(run.err, refusal.line + "\n") << refusal.arguments;
        EXPECT_EQ(BothIniFiles(sandbox), before) << refusal.arguments;
    }

    auto configured = Shell(sandbox, kTool + " configure --silent OURS Description=Found");
    EXPECT_EQ(configured.status, 0) << Describe(configured);
    EXPECT_EQ((*OdbcSandbox::ReadSection(sandbox.UserIni(), "Ours"))["Description"], "Found");
    auto removed = Shell(sandbox, kTool + " remove --silent Ours");
    EXPECT_EQ(removed.status, 0) << Describe(removed);
    EXPECT_FALSE(OdbcSandbox::ReadSection(sandbox.UserIni(), "Ours"));
    EXPECT_TRUE(OdbcSandbox::ReadSection(sandbox.UserIni(), "Keep"));
}

// The two mistakes of a first try, whose installer reasons name neither, are told as such.
TEST(Tools, AnUnregisteredDriverAndAMissingSystemFileAreNamed) {
    OdbcSandbox sandbox;
    fs::remove(sandbox.SystemIni());
    auto system = Shell(sandbox, kTool + " add --system --silent Sys DBQ=DEMODATA");
    EXPECT_EQ(system.status, 1) << Describe(system);
    EXPECT_TRUE(HasLine(system.err, "kestrine-dsn: the system odbc.ini " + sandbox.SystemIni().string() +
                                        " does not exist; kestrine-dsn register makes it"))
        << Describe(system);

    fs::remove(sandbox.Root() / "etc" / "odbcinst.ini");
    auto user = Shell(sandbox, kTool + " add --silent Mine DBQ=DEMODATA");
    EXPECT_EQ(user.status, 1) << Describe(user);
    EXPECT_TRUE(HasLine(user.err, "kestrine-dsn: the driver \"Kestrine ODBC Engine Interface\" is not registered "
                                  "with unixODBC; kestrine-dsn register does so"))
        << Describe(user);
    EXPECT_FALSE(fs::exists(sandbox.SystemIni()));
    EXPECT_FALSE(OdbcSandbox::ReadSection(sandbox.UserIni(), "Mine"));
}

// unixODBC's own refusals come through as well; a record that carries only the installer's stock
// text for its code is told by the code's meaning.
TEST(Tools, InstallerRefusalsAreToldInPlainWords) {
    OdbcSandbox sandbox;
    const fs::path odbcinst = sandbox.Root() / "etc" / "odbcinst.ini";
    std::string registered = testenv::ReadFile(odbcinst);
    const std::string setup64 = "Setup64=" + testenv::BuildLibDir() + "/libtalsetup.so";
    std::string broken = registered;
    broken.replace(broken.find(setup64), setup64.size(), "Setup64=" + (sandbox.Root() / "missing.so").string());
    testenv::WriteFile(odbcinst, broken);

    auto run = Shell(sandbox, kTool + " add --silent Unloadable DBQ=DEMODATA");
    EXPECT_EQ(run.status, 1) << Describe(run);
    EXPECT_TRUE(HasLine(run.err, "kestrine-dsn: the data source \"Unloadable\" was not added")) << Describe(run);
    EXPECT_TRUE(HasLine(run.err, "kestrine-dsn: The installer failed without saying why (ODBC installer error 1)"))
        << Describe(run);
    EXPECT_FALSE(OdbcSandbox::ReadSection(sandbox.UserIni(), "Unloadable"));
}

// ---------------------------------------------------------------------------------------------
// Dialogs: the default follows the terminal, and a dialog that cannot be shown fails cleanly.

TEST(Tools, WithoutATerminalTheRequestIsSilent) {
    OdbcSandbox sandbox;
    auto added = Shell(sandbox, kTool + " add Quiet DBQ=DEMODATA");
    ASSERT_EQ(added.status, 0) << Describe(added);
    EXPECT_EQ(added.out, "Data source \"Quiet\" added\n");
    EXPECT_EQ((*OdbcSandbox::ReadSection(sandbox.UserIni(), "Quiet"))["DBQ"], "DEMODATA");

    auto nameless = Shell(sandbox, kTool + " add DBQ=DEMODATA");
    EXPECT_EQ(nameless.status, 2) << Describe(nameless);
    EXPECT_TRUE(HasLine(nameless.err, "kestrine-dsn: NAME is needed without the dialog")) << Describe(nameless);
}

TEST(Tools, ADialogWithNoTerminalToShowItFailsCleanly) {
    OdbcSandbox sandbox;
    testenv::WriteFile(sandbox.UserIni(), kKeepSection);
    const std::string before = BothIniFiles(sandbox);
    // setsid: no controlling terminal, so no front end can be started for the dialog.
    auto run = Shell(sandbox, "setsid -w " + kTool + " add --dialog Shown DBQ=DEMODATA");
    EXPECT_EQ(run.status, 1) << Describe(run);
    EXPECT_TRUE(HasLine(run.err, "kestrine-dsn: the data source \"Shown\" was not added")) << Describe(run);
    EXPECT_FALSE(HasLine(run.err, "kestrine-dsn: the setup library gave no reason")) << Describe(run);
    EXPECT_EQ(BothIniFiles(sandbox), before);
}

// ---------------------------------------------------------------------------------------------
// add --from FILE

TEST(Tools, AddFromFileAddsEverySectionAndReportsEach) {
    OdbcSandbox sandbox;
    const fs::path file = sandbox.Root() / "sources.ini";
    testenv::WriteFile(file,
                       "# written for odbcinst -i -s -f\n"
                       "[From One]\n"
                       "Driver = Kestrine ODBC Engine Interface\n"
                       "Description = The first one\n"
                       "DBQ = DEMODATA\n"
                       "\n"
                       "; no driver named: this driver is meant\n"
                       "[From Two]\n"
                       "DBQ=DEMODATA\n"
                       "OpenMode=1\n"
                       "[Not Ours]\n"
                       "Driver=Some Other Driver\n"
                       "DBQ=DEMODATA\n"
                       "[Nowhere]\n"
                       "DBQ=NOSUCHDATABASE\n");

    auto run = Shell(sandbox, kTool + " add --from '" + file.string() + "'");

    EXPECT_EQ(run.status, 1) << Describe(run);
    EXPECT_EQ(run.out, "Data source \"From One\" added\nData source \"From Two\" added\n") << Describe(run);
    EXPECT_TRUE(HasLine(run.err, "kestrine-dsn: the section [Not Ours] was not added: it is for the driver \"Some "
                                 "Other Driver\", not \"Kestrine ODBC Engine Interface\""))
        << Describe(run);
    EXPECT_TRUE(HasLine(run.err, "kestrine-dsn: the data source \"Nowhere\" was not added")) << Describe(run);
    EXPECT_TRUE(HasLine(run.err, "kestrine-dsn: 2 of 4 data sources were not added")) << Describe(run);

    auto one = OdbcSandbox::ReadSection(sandbox.UserIni(), "From One");
    ASSERT_TRUE(one);
    EXPECT_EQ((*one)["Description"], "The first one");
    EXPECT_EQ((*one)["DBQ"], "DEMODATA");
    auto two = Shell(sandbox, "odbcinst -q -s -n 'From Two'");
    EXPECT_NE(two.out.find("OpenMode=1"), std::string::npos) << two.out;
    EXPECT_FALSE(OdbcSandbox::ReadSection(sandbox.UserIni(), "Not Ours"));
    EXPECT_FALSE(OdbcSandbox::ReadSection(sandbox.UserIni(), "Nowhere"));
}

TEST(Tools, AddFromFileIntoTheSystemFile) {
    OdbcSandbox sandbox;
    const fs::path file = sandbox.Root() / "shared.ini";
    testenv::WriteFile(file, "[Shared A]\nDBQ=DEMODATA\n[Shared B]\nDBQ=DEMODATA\nDescription=B\n");

    auto run = Shell(sandbox, kTool + " add --system --from='" + file.string() + "'");
    EXPECT_EQ(run.status, 0) << Describe(run);
    EXPECT_EQ(run.out, "System data source \"Shared A\" added\nSystem data source \"Shared B\" added\n");
    EXPECT_TRUE(OdbcSandbox::ReadSection(sandbox.SystemIni(), "Shared A"));
    EXPECT_EQ((*OdbcSandbox::ReadSection(sandbox.SystemIni(), "Shared B"))["Description"], "B");
    EXPECT_FALSE(OdbcSandbox::ReadSection(sandbox.UserIni(), "Shared A"));

    auto missing = Shell(sandbox, kTool + " add --from '" + (sandbox.Root() / "none.ini").string() + "'");
    EXPECT_EQ(missing.status, 1) << Describe(missing);
    EXPECT_TRUE(HasLineStartingWith(missing.err, "kestrine-dsn: cannot read ")) << Describe(missing);
}

// ---------------------------------------------------------------------------------------------
// list

// A section of this driver and one of another, written into odbc.ini by hand as another tool
// would: in a value a tab, a byte that is no UTF-8, the C1 control U+009B (a terminal's CSI, in
// UTF-8 "C2 9B") and a lone byte 0x9B.
constexpr const char* kHandWritten =
    "[Other Driver's]\nDriver=Some Other Driver\nDBQ=x\n\n"
    "[Hand Made]\nDriver=Kestrine ODBC Engine Interface\nDBQ=DEMODATA\n"
    "Description=tab\there \xff end \xc2\x9b[2J \x9b\n";

// python3 reads the JSON and prints each object back in its own canonical form.
constexpr const char* kReadBack =
    " | python3 -c 'import json,sys\n"
    "for d in json.load(sys.stdin.buffer):\n"
    "    d.pop(\"driver\")\n"
    "    print(json.dumps(d, sort_keys=True))'";

TEST(Tools, ListJsonIsReadBackByAScript) {
    OdbcSandbox sandbox;
    ASSERT_EQ(Shell(sandbox, kTool + " add Alpha DBQ=DEMODATA 'Description=Say \"hi\" \\ ok'").status, 0);
    ASSERT_EQ(Shell(sandbox, kTool + " add --system 'Beta Two' DBQ=DEMODATA 'Description=Été'").status, 0);
    testenv::WriteFile(sandbox.UserIni(), testenv::ReadFile(sandbox.UserIni()) + "\n" + kHandWritten);

    auto both = Shell(sandbox, kTool + " list --json" + kReadBack);
    ASSERT_EQ(both.status, 0) << Describe(both);
    EXPECT_EQ(both.out,
              R"({"database": "DEMODATA", "description": "Say \"hi\" \\ ok", "name": "Alpha", "scope": "user"})" "\n"
              R"({"database": "DEMODATA", "description": "tab\there \ufffd end \u009b[2J \ufffd", "name": "Hand Made", "scope": "user"})" "\n"
              R"({"database": "DEMODATA", "description": "\u00c9t\u00e9", "name": "Beta Two", "scope": "system"})" "\n");

    auto raw = Shell(sandbox, kTool + " list --json");
    EXPECT_EQ(raw.out.find("\xc2\x9b"), std::string::npos) << "the JSON itself carries no control character";

    auto system = Shell(sandbox, kTool + " list --system --json" + kReadBack);
    EXPECT_EQ(system.out,
              R"({"database": "DEMODATA", "description": "\u00c9t\u00e9", "name": "Beta Two", "scope": "system"})" "\n");

    auto names = Shell(sandbox, kTool + " list --user --names");
    EXPECT_EQ(names.out, "Alpha\nHand Made\n");

    auto table = Shell(sandbox, kTool + " list");
    EXPECT_TRUE(HasLineStartingWith(table.out, "NAME       SCOPE   DATABASE  DESCRIPTION")) << table.out;
    EXPECT_TRUE(HasLine(table.out, "Beta Two   system  DEMODATA  Été")) << table.out;
    EXPECT_TRUE(HasLine(table.out, "Hand Made  user    DEMODATA  tab?here ? end ?[2J ?")) << table.out;
}

// The installer's answers come in buffers that grow until they fit: a section list far longer
// than a first buffer, and values longer than the setup library's 512 bytes.
TEST(Tools, ListReadsEveryNameAndWholeValues) {
    OdbcSandbox sandbox;
    const std::string longValue(900, 'v');
    std::string file;
    for (int i = 0; i < 80; ++i)
        file += "[Long " + std::to_string(i) + " " + std::string(900, 'n') + "]\nDriver=" + odbcenv::kDriver +
                "\nDescription=" + longValue + "\n\n";
    testenv::WriteFile(sandbox.UserIni(), file);

    auto names = Shell(sandbox, kTool + " list --names | cut -c1-8");
    ASSERT_EQ(names.status, 0) << Describe(names);
    std::string expected;
    for (int i = 0; i < 80; ++i) expected += ("Long " + std::to_string(i) + " nnn").substr(0, 8) + "\n";
    EXPECT_EQ(names.out, expected);

    auto last = Shell(sandbox, kTool + " list --json | python3 -c 'import json,sys; d=json.load(sys.stdin)[-1]; "
                                       "print(d[\"name\"][:7], len(d[\"description\"]))'");
    EXPECT_EQ(last.out, "Long 79 900\n") << Describe(last);
}

TEST(Tools, ListOfNoDataSourcesIsAnEmptyArray) {
    OdbcSandbox sandbox;
    testenv::WriteFile(sandbox.UserIni(), kKeepSection);
    auto run = Shell(sandbox, kTool + " list --json | python3 -c 'import json,sys; print(json.load(sys.stdin))'");
    EXPECT_EQ(run.status, 0) << Describe(run);
    EXPECT_EQ(run.out, "[]\n");
}

// ---------------------------------------------------------------------------------------------
// Usage, help and version

TEST(Tools, UsageErrorsExitTwoAndTouchNothing) {
    OdbcSandbox sandbox;
    testenv::WriteFile(sandbox.UserIni(), kKeepSection);
    const std::string before = BothIniFiles(sandbox);
    const std::pair<const char*, const char*> cases[] = {
        {"", "kestrine-dsn: no command given"},
        {"frobnicate X", "kestrine-dsn: unknown command \"frobnicate\""},
        {"help frobnicate", "kestrine-dsn: help takes one command name"},
        {"add --silent", "kestrine-dsn: NAME is needed without the dialog"},
        {"add --dialog --silent X DBQ=DEMODATA", "kestrine-dsn: --dialog and --silent exclude each other"},
        {"add --system --user X DBQ=DEMODATA", "kestrine-dsn: --system and --user exclude each other"},
        {"add X DBQ", "kestrine-dsn: \"DBQ\" is not KEY=VALUE"},
        {"add X =DEMODATA", "kestrine-dsn: \"=DEMODATA\" has no key"},
        {"add X DSN=Y", "kestrine-dsn: give the data source's name as NAME, not as DSN="},
        {"add --bogus X", "kestrine-dsn: unknown option --bogus for add"},
        {"add --from", "kestrine-dsn: --from needs a value"},
        {"add --from f.ini X", "kestrine-dsn: --from takes its data sources from the file, not from NAME or KEY=VALUE"},
        {"add --from f.ini --dialog", "kestrine-dsn: --from adds without dialogs; --dialog does not go with it"},
        {"configure --from f.ini", "kestrine-dsn: unknown option --from for configure"},
        {"remove --dialog", "kestrine-dsn: remove needs the NAME of the data source"},
        {"list extra", "kestrine-dsn: unexpected argument \"extra\""},
        {"list --json --names", "kestrine-dsn: --json and --names exclude each other"},
        {"register --lib-dir", "kestrine-dsn: --lib-dir needs a value"},
        {"unregister --lib-dir x", "kestrine-dsn: unknown option --lib-dir for unregister"},
    };
    for (const auto& [arguments, problem] : cases) {
        SCOPED_TRACE(arguments);
        auto run = Shell(sandbox, kTool + " " + arguments);
        EXPECT_EQ(run.status, 2) << Describe(run);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(HasLine(run.err, problem)) << Describe(run);
        EXPECT_TRUE(HasLineStartingWith(run.err, "Usage: kestrine-dsn ")) << Describe(run);
    }
    EXPECT_EQ(BothIniFiles(sandbox), before);
}

TEST(Tools, HelpOnEveryVerbAndTheVersion) {
    OdbcSandbox sandbox;
    for (const std::string verb : {"add", "configure", "remove", "list", "register", "unregister"}) {
        for (const std::string& arguments : {verb + " --help", verb + " -h", "help " + verb}) {
            auto run = Shell(sandbox, kTool + " " + arguments);
            EXPECT_EQ(run.status, 0) << arguments;
            EXPECT_EQ(run.out.rfind("Usage: kestrine-dsn " + verb + " ", 0), 0u) << arguments << "\n" << run.out;
            EXPECT_EQ(run.err, "");
        }
    }
    auto help = Shell(sandbox, kTool + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(HasLine(help.out, "Exit status: 0 done, 1 refused or failed (the reasons are printed), 2 usage error."));
    auto version = Shell(sandbox, kTool + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("kestrine-dsn ", 0), 0u) << version.out;
}

// ---------------------------------------------------------------------------------------------
// Bash completion, as installed, run by bash itself.

TEST(Tools, BashCompletesVerbsOptionsNamesAndKeys) {
    OdbcSandbox sandbox;
    ASSERT_EQ(Shell(sandbox, kTool + " add 'My Data' DBQ=DEMODATA").status, 0);
    ASSERT_EQ(Shell(sandbox, kTool + " add Mine DBQ=DEMODATA").status, 0);
    ASSERT_EQ(Shell(sandbox, kTool + " add --system Shared DBQ=DEMODATA").status, 0);
    // A name another tool wrote: completion offers it quoted and never runs it.
    testenv::WriteFile(sandbox.UserIni(), testenv::ReadFile(sandbox.UserIni()) + "\n[$(touch PWNED)]\nDriver=" +
                                              odbcenv::kDriver + "\nDBQ=DEMODATA\n");
    const fs::path script = sandbox.Root() / "complete.sh";
    testenv::WriteFile(script,
                       "source '" + kBin + "/../share/bash-completion/completions/kestrine-dsn'\n"
                       "complete_words() {\n"
                       "    COMP_WORDS=(\"$@\"); COMP_CWORD=$(( $# - 1 )); COMPREPLY=()\n"
                       "    _kestrine_dsn '" + kTool + "' \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
                       "    echo \"${COMPREPLY[*]}\"\n"
                       "}\n"
                       "complete_words kestrine-dsn con\n"
                       "complete_words kestrine-dsn configure ''\n"
                       "complete_words kestrine-dsn remove --system ''\n"
                       "complete_words kestrine-dsn configure M\n"
                       "complete_words kestrine-dsn configure Mine D\n"
                       "complete_words kestrine-dsn add New DBQ = DEMODATA Open\n"
                       "complete_words kestrine-dsn list --j\n"
                       "complete_words kestrine-dsn add --fr\n");
    auto run = Shell(sandbox, "cd '" + sandbox.Root().string() + "' && bash '" + script.string() + "'");
    ASSERT_EQ(run.status, 0) << Describe(run);
    EXPECT_FALSE(fs::exists(sandbox.Root() / "PWNED"));
    EXPECT_EQ(run.out,
              "configure\n"
              "My\\ Data Mine \\$\\(touch\\ PWNED\\) Shared\n"
              "Shared\n"
              "My\\ Data Mine\n"
              "Description= DBQ=\n"
              "OpenMode=\n"
              "--json\n"
              "--from\n");
}

}  // namespace
