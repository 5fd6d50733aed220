// kestrine-dsn in a real terminal: the DSN Setup dialog and the dialogs it opens, worked with
// the keyboard as a person would, and the odbc.ini files read back afterwards, by the file and
// by unixODBC's own odbcinst.
#include "odbc_sandbox.h"
#include "tmux_terminal.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <strings.h>

#include <cstring>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using odbcenv::OdbcSandbox;
using termtest::Quote;
using termtest::TmuxTerminal;

const std::string kTool = std::string(TALSETUP_BIN_DIR) + "/kestrine-dsn";

class DsnDialogs : public ::testing::Test {
protected:
    // The catalogue of the stand-in engine holds its demonstration database.
    OdbcSandbox sandbox_{"workstation=running\n"};
    testenv::ScopedEnv language_{"LANG", "C.UTF-8"};
    testenv::ScopedEnv terminal_{"TALSETUP_TERMINAL", nullptr};

    // Chooses DEMODATA in the DSN Setup dialog's database list.
    static void ChooseDemonstrationDatabase(TmuxTerminal& terminal) {
        terminal.SendKeys({"M-n", "Space"});
        ASSERT_TRUE(terminal.WaitFor("DEMODATA")) << terminal.Screen();
        terminal.SendKeys({"D", "Enter"});
        ASSERT_TRUE(terminal.WaitFor("Database Name: [DEMODATA")) << terminal.Screen();
    }

    static void PickReadOnlyInOptions(TmuxTerminal& terminal) {
        terminal.SendKeys({"M-o"});
        ASSERT_TRUE(terminal.WaitFor("DSN Open Mode")) << terminal.Screen();
        terminal.SendKeys({"r"});
        ASSERT_TRUE(terminal.WaitFor("(\u2022) Read Only")) << terminal.Screen();
        terminal.SendKeys({"Enter"});
        ASSERT_TRUE(terminal.WaitForNo("DSN Open Mode")) << terminal.Screen();
    }
};

TEST_F(DsnDialogs, AddWithReadOnlyFromOptions) {
    TmuxTerminal terminal(sandbox_.Root(), Quote(kTool) + " add");
    ASSERT_TRUE(terminal.WaitFor("Data Source Name:")) << terminal.Screen();
    terminal.Type("Tmux Source");
    ASSERT_TRUE(terminal.WaitFor("[Tmux Source")) << terminal.Screen();
    ChooseDemonstrationDatabase(terminal);

    // F1 shows the dialog's own help topic on the way.
    terminal.SendKeys({"F1"});
    ASSERT_TRUE(terminal.WaitFor("Help: Kestrine ODBC Engine DSN Setup")) << terminal.Screen();
    terminal.SendKeys({"Enter"});
    ASSERT_TRUE(terminal.WaitForNo("Help: Kestrine")) << terminal.Screen();

    PickReadOnlyInOptions(terminal);
    // Back in the name box, Enter is the dialog's OK.
    terminal.SendKeys({"M-s", "Enter"});
    EXPECT_EQ(terminal.WaitForExit(), 0) << terminal.Screen();
    EXPECT_NE(terminal.Screen().find("Data source \"Tmux Source\" added"), std::string::npos) << terminal.Screen();

    auto section = OdbcSandbox::ReadSection(sandbox_.UserIni(), "Tmux Source");
    ASSERT_TRUE(section) << testenv::ReadFile(sandbox_.UserIni());
    EXPECT_EQ((*section)["DBQ"], "DEMODATA");
    EXPECT_EQ((*section)["OpenMode"], "1");
    EXPECT_EQ((*section)["Description"], odbcenv::kDriver);
    auto listed = sandbox_.RunProgram("odbcinst -q -s -n 'Tmux Source'");
    EXPECT_NE(listed.output.find("OpenMode=1"), std::string::npos) << listed.output;
}

TEST_F(DsnDialogs, CreateADatabaseThroughTheCreateDialogAndTheFolderBrowser) {
    fs::path work = sandbox_.Root() / "work";
    fs::create_directories(work / "dictionary");
    std::string dictionary = fs::canonical(work / "dictionary").string();
    TmuxTerminal terminal(sandbox_.Root(), "cd " + Quote(work.string()) + " && " + Quote(kTool) + " add 'Created Source'");
    ASSERT_TRUE(terminal.WaitFor("[Created Source")) << terminal.Screen();

    terminal.SendKeys({"M-c"});
    ASSERT_TRUE(terminal.WaitFor("Create Database")) << terminal.Screen();
    terminal.Type("TMUXDB");
    terminal.SendKeys({"M-r"});
    ASSERT_TRUE(terminal.WaitFor("Select directory name:")) << terminal.Screen();
    ASSERT_TRUE(terminal.WaitFor("dictionary/")) << terminal.Screen();
    terminal.SendKeys({"Down", "Enter"});
    ASSERT_TRUE(terminal.WaitFor("[" + dictionary)) << terminal.Screen();
    terminal.SendKeys({"M-o"});
    ASSERT_TRUE(terminal.WaitForNo("Select directory name:")) << terminal.Screen();
    // The folder is the dictionary location and, mirrored, the first data file location (as
    // much of it as the list shows).
    ASSERT_TRUE(terminal.WaitFor("\u2502   " + dictionary.substr(0, 30))) << terminal.Screen();

    // From the name box, Enter is the Create Database dialog's OK; the empty folder brings the
    // question of the dictionary files.
    terminal.SendKeys({"M-n", "Enter"});
    ASSERT_TRUE(terminal.WaitFor("Do you want to create data dictionary files")) << terminal.Screen();
    terminal.SendKeys({"y"});
    ASSERT_TRUE(terminal.WaitFor("Database Name: [TMUXDB")) << terminal.Screen();
    terminal.SendKeys({"M-s", "Enter"});
    EXPECT_EQ(terminal.WaitForExit(), 0) << terminal.Screen();

    auto section = OdbcSandbox::ReadSection(sandbox_.UserIni(), "Created Source");
    ASSERT_TRUE(section) << testenv::ReadFile(sandbox_.UserIni());
    EXPECT_EQ((*section)["DBQ"], "TMUXDB");
    bool dictionaryFiles = false;
    for (const auto& entry : fs::directory_iterator(dictionary))
        dictionaryFiles = dictionaryFiles || strcasecmp(entry.path().extension().c_str(), ".ddf") == 0;
    EXPECT_TRUE(dictionaryFiles) << "the engine made the dictionary files in " << dictionary;
}

// A question of the library's own, asked before any dialog (the replication warning of a
// removal), comes up on the same terminal as the dialogs and is answered there.
TEST_F(DsnDialogs, ReplicationWarningOfARemovalIsAskedOnTheTerminal) {
    auto added = sandbox_.RunProgram(Quote(kTool) + " add --silent Replica DBQ=DEMODATA ReplicationSystem=Yes");
    ASSERT_EQ(added.status, 0) << added.output;

    for (const char* answer : {"n", "y"}) {
        TmuxTerminal terminal(sandbox_.Root(), Quote(kTool) + " remove Replica");
        ASSERT_TRUE(terminal.WaitFor("replication process")) << terminal.Screen();
        terminal.SendKeys({answer});
        EXPECT_EQ(terminal.WaitForExit(), 0) << terminal.Screen();
        EXPECT_EQ(OdbcSandbox::ReadSection(sandbox_.UserIni(), "Replica").has_value(), *answer == 'n')
            << "answer " << answer << ":\n" << testenv::ReadFile(sandbox_.UserIni());
        if (*answer == 'y') {
            EXPECT_NE(terminal.Screen().find("Data source \"Replica\" removed"), std::string::npos) << terminal.Screen();
        }
    }
}

// A new name given in the dialog renames the data source, and the command's line says so by both
// names.
TEST_F(DsnDialogs, ANewNameInTheDialogIsARenameToldByName) {
    auto added = sandbox_.RunProgram(Quote(kTool) + " add --silent Old DBQ=DEMODATA Description=Kept");
    ASSERT_EQ(added.status, 0) << added.output;
    TmuxTerminal terminal(sandbox_.Root(), Quote(kTool) + " configure Old");
    ASSERT_TRUE(terminal.WaitFor("[Old")) << terminal.Screen();
    terminal.SendKeys({"End", "BSpace", "BSpace", "BSpace"});
    terminal.Type("New");
    ASSERT_TRUE(terminal.WaitFor("[New")) << terminal.Screen();
    terminal.SendKeys({"Enter"});
    EXPECT_EQ(terminal.WaitForExit(), 0) << terminal.Screen();
    EXPECT_NE(terminal.Screen().find("Data source \"Old\" renamed to \"New\""), std::string::npos) << terminal.Screen();
    EXPECT_FALSE(OdbcSandbox::ReadSection(sandbox_.UserIni(), "Old"));
    auto renamed = OdbcSandbox::ReadSection(sandbox_.UserIni(), "New");
    ASSERT_TRUE(renamed) << testenv::ReadFile(sandbox_.UserIni());
    EXPECT_EQ((*renamed)["Description"], "Kept");
}

TEST_F(DsnDialogs, TheMouseWorksTheControls) {
    TmuxTerminal terminal(sandbox_.Root(), Quote(kTool) + " add 'Mouse Source'");
    ASSERT_TRUE(terminal.WaitFor("[Mouse Source")) << terminal.Screen();
    // The drop-down list opens under a click and takes the entry clicked.
    ASSERT_TRUE(terminal.ClickOn("\u25BC]"));
    ASSERT_TRUE(terminal.WaitFor("\u2502 DEMODATA")) << terminal.Screen();
    ASSERT_TRUE(terminal.ClickOn("DEMODATA"));
    ASSERT_TRUE(terminal.WaitFor("Database Name: [DEMODATA")) << terminal.Screen();
    ASSERT_TRUE(terminal.ClickOn("Options..."));
    ASSERT_TRUE(terminal.WaitFor("DSN Open Mode")) << terminal.Screen();
    ASSERT_TRUE(terminal.ClickOn("Read Only"));
    ASSERT_TRUE(terminal.WaitFor("(\u2022) Read Only")) << terminal.Screen();
    // The Options dialog's OK is the one drawn over the DSN Setup dialog, further down.
    auto screen = terminal.Screen();
    auto [column, row] = termtest::FindOnScreen(screen.substr(screen.find("Use OEM/ANSI")), "OK");
    ASSERT_GE(row, 0) << screen;
    terminal.Click(column, row + termtest::FindOnScreen(screen, "Use OEM/ANSI").second);
    ASSERT_TRUE(terminal.WaitForNo("DSN Open Mode")) << terminal.Screen();
    ASSERT_TRUE(terminal.ClickOn("  OK  "));
    EXPECT_EQ(terminal.WaitForExit(), 0) << terminal.Screen();
    auto section = OdbcSandbox::ReadSection(sandbox_.UserIni(), "Mouse Source");
    ASSERT_TRUE(section) << testenv::ReadFile(sandbox_.UserIni());
    EXPECT_EQ((*section)["OpenMode"], "1");
}

TEST_F(DsnDialogs, ADialogLargerThanTheTerminalFollowsTheFocusAndShowsWholeWhenItGrows) {
    TmuxTerminal terminal(sandbox_.Root(), Quote(kTool) + " add", 80, 24);
    ASSERT_TRUE(terminal.WaitFor("Data Source Name:")) << terminal.Screen();
    terminal.SendKeys({"M-c"});
    ASSERT_TRUE(terminal.WaitFor("Create Database")) << terminal.Screen();
    // 86 by 27 cells: its right edge is beyond the terminal's, and an arrow says so.
    std::string screen = terminal.Screen();
    EXPECT_EQ(screen.substr(0, screen.find('\n')).find("\u2510"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\u25B8\n"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Cancel   >"), std::string::npos) << screen;
    // Back from the name box to Help, then to Cancel: the screen moves to show it whole.
    terminal.SendKeys({"BTab", "BTab"});
    ASSERT_TRUE(terminal.WaitFor("\u00AB  Cancel   \u00BB")) << terminal.Screen();
    terminal.Resize(100, 32);
    ASSERT_TRUE(terminal.WaitFor("\u2500\u2510")) << terminal.Screen();
    screen = terminal.Screen();
    EXPECT_NE(screen.find("\u250C\u2500 Create Database"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\u2500\u2518"), std::string::npos) << "the bottom right corner:\n" << screen;
    terminal.SendKeys({"Escape"});
    ASSERT_TRUE(terminal.WaitForNo("Create Database")) << terminal.Screen();
    terminal.SendKeys({"Escape"});
    EXPECT_EQ(terminal.WaitForExit(), 1) << terminal.Screen();
}

TEST_F(DsnDialogs, CancelWritesNothing) {
    std::string before = testenv::ReadFile(sandbox_.UserIni());
    TmuxTerminal terminal(sandbox_.Root(), Quote(kTool) + " add");
    ASSERT_TRUE(terminal.WaitFor("Data Source Name:")) << terminal.Screen();
    terminal.Type("Never Stored");
    ChooseDemonstrationDatabase(terminal);
    PickReadOnlyInOptions(terminal);
    terminal.SendKeys({"Escape"});
    EXPECT_EQ(terminal.WaitForExit(), 1) << terminal.Screen();
    EXPECT_NE(terminal.Screen().find("cancelled"), std::string::npos) << terminal.Screen();
    EXPECT_EQ(testenv::ReadFile(sandbox_.UserIni()), before);
    EXPECT_FALSE(OdbcSandbox::ReadSection(sandbox_.SystemIni(), "Never Stored"));
}

// Ctrl-C, or a termination request, in the dialog: the terminal comes back, nothing is stored,
// the tool says it was interrupted and ends as the signal ends a process.
TEST_F(DsnDialogs, ASignalInTheDialogInterruptsAndStoresNothing) {
    std::string before = testenv::ReadFile(sandbox_.UserIni());
    fs::path pidFile = sandbox_.Root() / "tool.pid";
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        // The shell outlives a Ctrl-C to tell the tool's status.
        TmuxTerminal terminal(sandbox_.Root(), "trap true INT; echo shell-text; sh -c " +
                                                   Quote("echo $$ > " + Quote(pidFile.string()) + "; exec " + Quote(kTool) + " add"));
        ASSERT_TRUE(terminal.WaitFor("Data Source Name:")) << terminal.Screen();
        terminal.Type("Never Stored");
        ASSERT_TRUE(terminal.WaitFor("[Never Stored")) << terminal.Screen();
        if (signal == SIGINT) {
            terminal.SendKeys({"C-c"});
        } else {
            ASSERT_EQ(kill(std::stoi(testenv::ReadFile(pidFile)), signal), 0);
        }
        EXPECT_EQ(terminal.WaitForExit(), 128 + signal) << terminal.Screen();
        std::string screen = terminal.Screen();
        EXPECT_NE(screen.find("shell-text"), std::string::npos) << screen;
        EXPECT_NE(screen.find("kestrine-dsn: interrupted"), std::string::npos) << screen;
        EXPECT_EQ(screen.find("Data Source Name:"), std::string::npos) << screen;
        EXPECT_EQ(testenv::ReadFile(sandbox_.UserIni()), before);
    }
}

// A terminal that cannot draw a dialog is not used: the request fails, and says which type of
// terminal it was.
TEST_F(DsnDialogs, ATerminalThatCannotDrawIsNotUsed) {
    std::string before = testenv::ReadFile(sandbox_.UserIni());
    for (const char* type : {"dumb", "nosuchterm"}) {
        SCOPED_TRACE(type);
        TmuxTerminal terminal(sandbox_.Root(), std::string("TERM=") + type + " " + Quote(kTool) + " add");
        EXPECT_EQ(terminal.WaitForExit(), 1) << terminal.Screen();
        std::string screen = terminal.Screen();
        EXPECT_NE(screen.find("The DSN Setup dialog cannot be shown"), std::string::npos) << screen;
        // The terminal wraps the message at its width.
        std::string unwrapped = screen;
        std::erase(unwrapped, '\n');
        EXPECT_NE(unwrapped.find(std::string("The DSN Setup dialog cannot be shown. The terminal type \"") + type + "\""),
                  std::string::npos)
            << screen;
        EXPECT_EQ(screen.find("cancelled"), std::string::npos) << screen;
        EXPECT_EQ(testenv::ReadFile(sandbox_.UserIni()), before);
    }
}

}  // namespace
