// The graphical front end's host side through real processes: unixODBC's SQLConfigDataSource in
// a host program (desktop_host_probe) loads the build's libtalsetup.so, whose dialogs go to the
// stand-in desktop program over the socket pair and are worked by its script. What the dialogs
// stored is read back from odbc.ini and with unixODBC's own odbcinst; a program that fails
// leaves the installer error, a host that carries on and no process behind.
#include "odbc_sandbox.h"
#include "tmux_terminal.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using odbcenv::OdbcSandbox;

const std::string kProbe = DESKTOP_HOST_PROBE;
const std::string kStandIn = STANDIN_DESKTOP;
const std::string kTool = std::string(TALSETUP_BIN_DIR) + "/kestrine-dsn";

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The number after "<word> " on the first line that starts so, or nullopt.
std::optional<long> NumberAfter(const std::string& text, const std::string& word) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(word + " ")) return std::stol(line.substr(word.size() + 1));
    return std::nullopt;
}

// A process that has ended: gone, or a zombie nobody reaped yet.
bool Ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

template <typename Condition>
bool WithinSeconds(int seconds, Condition condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class DesktopFrontEnd : public ::testing::Test {
protected:
    // The engine's catalogue holds its demonstration database.
    OdbcSandbox sandbox{"workstation=running\n"};
    fs::path script = sandbox.Root() / "script";
    fs::path log = sandbox.Root() / "standin.log";
    testenv::ScopedEnv language{"LANG", "C.UTF-8"};
    testenv::ScopedEnv frontEnd{"TALSETUP_FRONTEND", "graphical"};
    testenv::ScopedEnv program{"TALSETUP_DESKTOP_PROGRAM", kStandIn};
    testenv::ScopedEnv scriptSetting{"STANDIN_SCRIPT", script.string()};
    testenv::ScopedEnv logSetting{"STANDIN_LOG", log.string()};

    // Runs the host with the stand-in working the dialogs as `steps` say.
    std::string Host(const std::string& steps, const std::string& attributes = "") {
        testenv::WriteFile(script, steps);
        auto run = sandbox.RunProgram(Quote(kProbe) + " " + Quote(attributes));
        EXPECT_EQ(run.status, 0) << run.output;
        return run.output;
    }
    std::string Log() const { return fs::exists(log) ? testenv::ReadFile(log) : std::string(); }
    std::optional<odbcenv::Section> Stored(const std::string& name) const {
        return OdbcSandbox::ReadSection(sandbox.UserIni(), name);
    }
    std::string Listed() const { return sandbox.RunProgram("odbcinst -q -s").output; }
};

TEST_F(DesktopFrontEnd, SetupDialogDrivenToOkStoresTheDataSource) {
    std::string output = Host(
        "dialog 108\n"
        "edit 101 Desktop Source\n"
        "choose 109 DEMODATA\n"
        "click 1\n");
    EXPECT_TRUE(Contains(output, "result 1\n")) << output << Log();
    auto section = Stored("Desktop Source");
    ASSERT_TRUE(section) << testenv::ReadFile(sandbox.UserIni());
    EXPECT_EQ((*section)["DBQ"], "DEMODATA");
    EXPECT_EQ((*section)["OpenMode"], "0");
    EXPECT_EQ((*section)["Description"], odbcenv::kDriver);
    EXPECT_TRUE(Contains(Listed(), "[Desktop Source]"));

    std::string log = Log();
    // The program got the host's process, the dialog with its title and its end (IDOK), and
    // nothing of the host but its three standard descriptors and the socket.
    EXPECT_EQ(NumberAfter(log, "hello"), NumberAfter(output, "host"));
    EXPECT_TRUE(Contains(log, "dialog 108 ")) << log;
    EXPECT_TRUE(Contains(log, "closed 108 1\n")) << log;
    EXPECT_TRUE(Contains(log, "descriptors 0 1 2 3\n")) << log;
    // Told to quit when the host was done with it, and left no process behind.
    EXPECT_TRUE(Contains(log, "quit\nexit 0\n")) << log;
    EXPECT_TRUE(Contains(output, "children 0\n")) << output;
}

TEST_F(DesktopFrontEnd, OptionsDialogWithHelpAndReadOnlyOverTheSetupDialog) {
    std::string output = Host(
        "dialog 108\n"
        "edit 101 Read Source\n"
        "choose 109 DEMODATA\n"
        "click 125\n"
        "dialog 124\n"
        "click 129\n"
        "help\n"
        "helptopic\n"
        "click 1\n"
        "closed 124\n"
        "dialog 108\n"
        // Enter presses the focused push button: from the name box, that is OK.
        "focus 101\n"
        "enter\n");
    EXPECT_TRUE(Contains(output, "result 1\n")) << output << Log();
    auto section = Stored("Read Source");
    ASSERT_TRUE(section) << testenv::ReadFile(sandbox.UserIni());
    EXPECT_EQ((*section)["OpenMode"], "1");
    std::string log = Log();
    EXPECT_TRUE(Contains(log, "help Options\n")) << log;
    EXPECT_TRUE(Contains(log, "closed 124 1\n")) << log;
}

TEST_F(DesktopFrontEnd, CreateDatabaseWithAFolderChosenAndTheQuestionAnswered) {
    fs::path dictionary = sandbox.Root() / "dictionary";
    fs::create_directories(dictionary);
    std::string output = Host(
        "dialog 108\n"
        "edit 101 Created Source\n"
        "click 110\n"
        "dialog 113\n"
        "edit 114 GUIDB\n"
        "click 119\n"
        "folder " + dictionary.string() + "\n"
        "click 1\n"
        "box 6\n"
        "closed 113\n"
        "dialog 108\n"
        "click 1\n");
    EXPECT_TRUE(Contains(output, "result 1\n")) << output << Log();
    auto section = Stored("Created Source");
    ASSERT_TRUE(section) << testenv::ReadFile(sandbox.UserIni()) << Log();
    EXPECT_EQ((*section)["DBQ"], "GUIDB");
    std::string log = Log();
    EXPECT_TRUE(Contains(log, "folder ")) << log;
    EXPECT_TRUE(Contains(log, "data dictionary files")) << log;
}

TEST_F(DesktopFrontEnd, CancelEndsTheRequestAsCancelledByTheUser) {
    std::string output = Host("dialog 108\nedit 101 Never\nescape\n");
    EXPECT_TRUE(Contains(output, "result 0\n")) << output;
    EXPECT_TRUE(Contains(output, "error 16 ")) << output;
    EXPECT_FALSE(Stored("Never"));
}

struct FaultCase {
    const char* label;
    const char* steps;
    const char* says;  // in the installer error's text
};

class DesktopFaults : public DesktopFrontEnd, public ::testing::WithParamInterface<FaultCase> {};

// However the program fails, the request fails with the installer error that says so, nothing
// is stored, and the host carries on with no child left.
TEST_P(DesktopFaults, FailTheRequestWithTheReasonAndLeaveNoProcess) {
    std::string output = Host(GetParam().steps);
    EXPECT_TRUE(Contains(output, "result 0\n")) << output;
    // What went wrong is the reason, not "no one to ask", which would send the user looking
    // for a window that was never missing.
    EXPECT_TRUE(Contains(output, "error 3 The DSN Setup dialog cannot be shown. The window of the dialog could not be "
                                 "shown: the desktop front end " +
                                     std::string(GetParam().says)))
        << output;
    EXPECT_TRUE(Contains(output, "children 0\n")) << output;
    EXPECT_FALSE(Stored("Lost"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DesktopFaults,
    ::testing::Values(
        FaultCase{"KilledInTheSetupDialog", "dialog 108\nedit 101 Lost\ndie\n", "ended (it was killed by signal 9)"},
        FaultCase{"KilledInTheOptionsDialog", "dialog 108\nedit 101 Lost\nchoose 109 DEMODATA\nclick 125\ndialog 124\ndie\n",
                  "ended (it was killed by signal 9)"},
        FaultCase{"KilledInAMessageBox", "dialog 108\nclick 110\ndialog 113\nedit 114 LOSTDB\nclick 119\nfolder /\nclick 1\nbox\ndie\n",
                  "ended (it was killed by signal 9)"},
        FaultCase{"SendsGarbage", "dialog 108\nedit 101 Lost\ngarbage\n", "sent a message that is not ours"},
        FaultCase{"EndsBeforeItIsReady", "noready\n", "ended (it exited with status 3)"},
        FaultCase{"NeverAnswers", "silent\n", "did not get ready within 5000 ms"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(DesktopFrontEnd, AProgramThatCannotBeStartedIsNamed) {
    testenv::ScopedEnv missing("TALSETUP_DESKTOP_PROGRAM", (sandbox.Root() / "no-such-program").string());
    std::string output = Host("");
    EXPECT_TRUE(Contains(output, "result 0\n")) << output;
    EXPECT_TRUE(Contains(output, "the desktop front end could not be started: the program ")) << output;
    EXPECT_TRUE(Contains(output, "no-such-program cannot be run")) << output;
}

// Which front end a program's own window gets: the desktop one only where a display can be
// reached (or where it is asked for); without it the terminal, here none.
struct ChoiceCase {
    const char* label;
    const char* frontEnd;  // TALSETUP_FRONTEND, null: unset
    const char* display;   // DISPLAY, null: unset
    bool programStarted;
    const char* says;
};

class FrontEndChoice : public DesktopFrontEnd, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(FrontEndChoice, StartsTheDesktopProgramOnlyWhereItIsChosen) {
    const auto& choice = GetParam();
    testenv::ScopedEnv frontEndSetting("TALSETUP_FRONTEND", choice.frontEnd);
    testenv::ScopedEnv display("DISPLAY", choice.display);
    std::string output = Host("noready\n");
    EXPECT_TRUE(Contains(output, "result 0\n")) << output;
    EXPECT_EQ(Contains(Log(), "exit 3"), choice.programStarted) << Log();
    EXPECT_TRUE(Contains(output, choice.says)) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FrontEndChoice,
    ::testing::Values(
        ChoiceCase{"UnsetWithoutDisplay", nullptr, nullptr, false, "there is no one to ask through this window.\n"},
        ChoiceCase{"UnsetWithDisplay", nullptr, ":99", true, "the desktop front end ended (it exited with status 3)"},
        ChoiceCase{"TerminalWithDisplay", "terminal", ":99", false, "there is no one to ask through this window.\n"},
        ChoiceCase{"NoneWithDisplay", "NONE", ":99", false, "there is no one to ask through this window.\n"},
        ChoiceCase{"GraphicalWithoutDisplay", "graphical", nullptr, true, "the desktop front end ended"}),
    [](const auto& info) { return std::string(info.param.label); });

// kestrine-dsn in a terminal keeps its dialogs there, whatever display the session reaches.
TEST_F(DesktopFrontEnd, KestrineDsnInATerminalKeepsTheTerminal) {
    testenv::ScopedEnv unset("TALSETUP_FRONTEND", nullptr);
    testenv::ScopedEnv display("DISPLAY", ":99");
    testenv::ScopedEnv terminal("TALSETUP_TERMINAL", nullptr);
    testenv::WriteFile(script, "hold\n");
    termtest::TmuxTerminal tmux(sandbox.Root(), termtest::Quote(kTool) + " add");
    ASSERT_TRUE(tmux.WaitFor("Data Source Name:")) << tmux.Screen();
    tmux.SendKeys({"Escape"});
    EXPECT_NE(tmux.WaitForExit(), 0) << tmux.Screen();
    EXPECT_EQ(Log(), "");
}

// A host that goes while a dialog is up leaves no desktop program behind: the program reads the
// end of the socket, which nothing else of the host holds open.
TEST_F(DesktopFrontEnd, AHostKilledWhileADialogIsUpLeavesNoProgram) {
    testenv::WriteFile(script, "dialog 108\nhold\n");
    auto started = sandbox.RunProgram(Quote(kProbe) + " 'DSN=Held' >/dev/null 2>&1 &");
    ASSERT_EQ(started.status, 0);
    ASSERT_TRUE(WithinSeconds(20, [&] { return Contains(Log(), "dialog 108"); })) << Log();
    auto host = NumberAfter(Log(), "hello");
    auto peer = NumberAfter(Log(), "pid");
    ASSERT_TRUE(host && peer) << Log();
    ASSERT_EQ(::kill(static_cast<pid_t>(*host), SIGKILL), 0);
    EXPECT_TRUE(WithinSeconds(10, [&] { return Ended(static_cast<pid_t>(*peer)); })) << Log();
    EXPECT_TRUE(WithinSeconds(10, [&] { return Contains(Log(), "exit 0\n"); })) << Log();
    EXPECT_FALSE(Stored("Held"));
}

}  // namespace
