// The terminal front end's own windows (message boxes, the folder browser, the help viewer) in
// a real terminal: what they show, what the keys answer, and that the terminal is handed back
// as it was, also when a signal ends the program.
#include "tmux_terminal.h"

#include "test_env.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using termtest::Quote;
using termtest::FirstLine;
using termtest::TmuxTerminal;

const std::string kProbe = TERMINAL_PROBE;

// Each test runs terminal_probe in a terminal, waits until its text is on the screen, sends keys,
// waits for the exit and then reads the answer file. Waiting for the text first keeps keys from
// arriving before the window is up, and waiting for the exit means the probe has closed its file.
class TerminalWindows : public ::testing::Test {
protected:
    // Gives a shell command line. The program and the answer file are quoted here, but the
    // arguments go in as they are, so callers quote whatever holds spaces or characters special to
    // the shell.
    std::string Probe(const std::string& arguments) const {
        return Quote(kProbe) + " " + Quote(Out().string()) + " " + arguments;
    }
    fs::path Out() const { return folder_ / "answer.txt"; }

    testenv::TempDir folder_;
    // The terminal front end comes up on the controlling terminal, never on the one named here.
    testenv::ScopedEnv terminal_{"TALSETUP_TERMINAL", nullptr};
    // The tests look for box-drawing characters, guillemets and other non-ASCII text, which needs
    // a UTF-8 locale.
    testenv::ScopedEnv language_{"LANG", "C.UTF-8"};
};

// One message box: the MB_ flags it is opened with, the tmux keys sent to it, and the ID that
// MessageBoxA must return for them.
struct BoxCase {
    const char* name;
    UINT flags;
    std::vector<std::string> keys;
    int answer;
};

// GoogleTest finds this by its name and signature and uses it to show a failing row by name
// instead of as raw bytes.
void PrintTo(const BoxCase& row, std::ostream* out) { *out << row.name; }

// The parameter interface is added to the plain fixture, so that TEST_P and TEST_F tests share the
// same folder, environment and Probe().
class MessageBoxKeys : public TerminalWindows, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxKeys, AnswerTheButtonTheyChoose) {
    const BoxCase& row = GetParam();
    // The flags are passed in decimal here and as 0x30 or the like elsewhere; the probe reads
    // both, as it calls strtoul with base 0.
    TmuxTerminal terminal(folder_.path(), Probe("box " + std::to_string(row.flags) + " Caption 'Some text.'"));
    ASSERT_TRUE(terminal.WaitFor("Some text.")) << terminal.Screen();
    terminal.SendKeys(row.keys);
    EXPECT_EQ(terminal.WaitForExit(), 0) << terminal.Screen();
    EXPECT_EQ(FirstLine(Out()), "answer " + std::to_string(row.answer));
}

// Without a MB_DEFBUTTON flag the first button starts with the focus: in Yes, No, Cancel two
// Rights reach Cancel and one Tab reaches No. Escape answers Cancel where there is such a button
// and OK where OK stands alone. A Yes/No box has neither, so Escape must leave it open for the "y"
// that follows.
INSTANTIATE_TEST_SUITE_P(
    Keys, MessageBoxKeys,
    ::testing::Values(BoxCase{"EnterOnOk", MB_OK, {"Enter"}, IDOK},
                      BoxCase{"EscapeOnOk", MB_OK | MB_ICONERROR, {"Escape"}, IDOK},
                      BoxCase{"EnterTakesTheDefault", MB_YESNO | MB_DEFBUTTON2, {"Enter"}, IDNO},
                      BoxCase{"ArrowsMoveThenEnter", MB_YESNOCANCEL, {"Right", "Right", "Enter"}, IDCANCEL},
                      BoxCase{"TabMovesThenSpace", MB_YESNOCANCEL, {"Tab", "Space"}, IDNO},
                      BoxCase{"LetterAlone", MB_YESNO, {"n"}, IDNO},
                      BoxCase{"LetterWithAlt", MB_YESNO | MB_DEFBUTTON2, {"M-y"}, IDYES},
                      BoxCase{"EscapeIsCancel", MB_YESNOCANCEL, {"Escape"}, IDCANCEL},
                      BoxCase{"EscapeDoesNotAnswerYesNo", MB_YESNO, {"Escape", "y"}, IDYES}),
    [](const auto& info) { return std::string(info.param.name); });

// The text is longer than one row of the box, so the test can check where it breaks and that a
// continued row is indented to line up under the first, clear of the icon.
TEST_F(TerminalWindows, MessageBoxShowsCaptionIconWrappedTextAndButtons) {
    std::string text =
        "Bound database not created. The data dictionary files specified are shared. Bound "
        "database cannot have shared data dictionary files.";
    TmuxTerminal terminal(folder_.path(), Probe("box 0x30 'Kestrine ODBC Engine DSN Setup' " + Quote(text)));
    ASSERT_TRUE(terminal.WaitFor("dictionary files.")) << terminal.Screen();
    std::string screen = terminal.Screen();
    // U+250C and U+2500 are the top left corner and the top edge, so this finds the caption only
    // when it is set into the border.
    EXPECT_NE(screen.find("\u250C\u2500 Kestrine ODBC Engine DSN Setup \u2500"), std::string::npos) << screen;
    EXPECT_NE(screen.find(" !   Bound database not created."), std::string::npos) << screen;
    EXPECT_NE(screen.find("\u00AB   OK   \u00BB"), std::string::npos) << screen;
    // Wrapped between words.
    EXPECT_NE(screen.find("\u2502      specified are shared. Bound database cannot have shared data \u2502"), std::string::npos) << screen;

    // A narrower terminal wraps the text anew and centres the box on it.
    terminal.Resize(44, 20);
    ASSERT_TRUE(terminal.WaitFor("\u250C\u2500 Kestrine ODBC Engine DSN Setup")) << terminal.Screen();
    // The caption was on the screen before the resize too, so finding it doesn't prove a redraw.
    // This phrase stood unbroken on one row of the wide box; once it is gone, the text has been
    // wrapped anew.
    ASSERT_TRUE(terminal.WaitForNo("specified are shared")) << terminal.Screen();
    terminal.SendKeys({"Enter"});
    EXPECT_EQ(terminal.WaitForExit(), 0) << terminal.Screen();
    EXPECT_EQ(FirstLine(Out()), "answer 1");
}

// Accented letters, guillemets and East Asian characters, which take two columns each, have to
// come through whole in both the caption and the text.
TEST_F(TerminalWindows, NonAsciiTextShowsAsTheLocaleWritesIt) {
    TmuxTerminal terminal(folder_.path(), Probe("box 0x40 'Données' 'Base «Société» über 東京'"));
    ASSERT_TRUE(terminal.WaitFor("Base «Société» über 東京")) << terminal.Screen();
    EXPECT_NE(terminal.Screen().find(" Données "), std::string::npos);
    terminal.SendKeys({"Enter"});
    EXPECT_EQ(terminal.WaitForExit(), 0);
}

TEST_F(TerminalWindows, TerminalIsHandedBackBetweenBoxesAndAtTheEnd) {
    // "stty -g" prints all the terminal's settings in one comparable line, saved before the probe
    // starts and after it ends. The closing echo runs last, so once "done-0" is on the screen both
    // files are complete.
    std::string command = "stty -g > " + Quote((folder_ / "before").string()) + "; " + Probe("boxes 2") +
                          "; stty -g > " + Quote((folder_ / "after").string()) + "; echo done-$?";
    TmuxTerminal terminal(folder_.path(), "clear; echo shell-text; " + command);
    ASSERT_TRUE(terminal.WaitFor("Box 1 of 2")) << terminal.Screen();
    EXPECT_EQ(terminal.Screen().find("shell-text"), std::string::npos) << "the box has a screen of its own";
    terminal.SendKeys({"Enter"});
    ASSERT_TRUE(terminal.WaitFor("Box 2 of 2")) << terminal.Screen();
    terminal.SendKeys({"Tab", "Enter"});
    ASSERT_TRUE(terminal.WaitFor("done-0")) << terminal.Screen();
    std::string screen = terminal.Screen();
    EXPECT_NE(screen.find("shell-text"), std::string::npos) << "the shell's screen comes back:\n" << screen;
    EXPECT_EQ(screen.find("Box 2 of 2"), std::string::npos) << screen;
    EXPECT_EQ(testenv::ReadFile(folder_ / "before"), testenv::ReadFile(folder_ / "after"));
    // Enter takes OK in the first box, which is 1; Tab moves to Cancel in the second, which is 2.
    EXPECT_EQ(testenv::ReadFile(Out()), "answer 1\nanswer 2\n");
}

TEST_F(TerminalWindows, TerminalIsHandedBackWhenASignalEndsTheProgram) {
    // The program ends as the signal ends a process (the shell's 128 + N), not with a status
    // of its own.
    for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal));
        // The files of the previous round have to go, or a stale process id or stale settings
        // could be read as this round's.
        fs::remove(folder_ / "after");
        fs::remove(folder_ / "answer.txt.pid");
        std::string command = "stty -g > " + Quote((folder_ / "before").string()) + "; " +
                              Probe("box 0 Stop 'Waiting for a signal'") + "; echo status-$?; stty -g > " +
                              Quote((folder_ / "after").string()) + "; echo done";
        TmuxTerminal terminal(folder_.path(), "echo shell-text; " + command);
        ASSERT_TRUE(terminal.WaitFor("Waiting for a signal")) << terminal.Screen();
        // The probe writes its process id before it opens the box, so the file is complete once
        // the box's text is on the screen.
        pid_t pid = std::stoi(testenv::ReadFile(folder_ / "answer.txt.pid"));
        ASSERT_EQ(kill(pid, signal), 0);
        ASSERT_TRUE(terminal.WaitFor("done")) << terminal.Screen();
        EXPECT_NE(terminal.Screen().find("shell-text"), std::string::npos) << terminal.Screen();
        // A shell reports a process ended by signal N as 128 + N, so SIGTERM, 15, shows as
        // "status-143". A probe that caught the signal and exited normally would show its own
        // status instead.
        EXPECT_NE(terminal.Screen().find("status-" + std::to_string(128 + signal)), std::string::npos) << terminal.Screen();
        EXPECT_EQ(testenv::ReadFile(folder_ / "before"), testenv::ReadFile(folder_ / "after"));
    }
}

TEST_F(TerminalWindows, CtrlCEndsTheProgramAsInterrupted) {
    // The shell that runs the probe outlives the Ctrl-C to tell the probe's status.
    TmuxTerminal terminal(folder_.path(), "trap true INT; echo shell-text; " + Probe("box 0 Stop 'Waiting for a signal'"));
    ASSERT_TRUE(terminal.WaitFor("Waiting for a signal")) << terminal.Screen();
    terminal.SendKeys({"C-c"});
    EXPECT_EQ(terminal.WaitForExit(), 128 + SIGINT) << terminal.Screen();
    EXPECT_NE(terminal.Screen().find("shell-text"), std::string::npos) << terminal.Screen();
}

// A program's own handler of a signal is its business: it runs (after the terminal is handed
// back), the box comes back when it returns, and the program's signal actions are the same
// after the box as before it.
TEST_F(TerminalWindows, ProgramSignalHandlersRunAndAreKept) {
    TmuxTerminal terminal(folder_.path(), Probe("handlers"));
    ASSERT_TRUE(terminal.WaitFor("Waiting for a signal")) << terminal.Screen();
    pid_t pid = std::stoi(testenv::ReadFile(folder_ / "answer.txt.pid"));
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    ASSERT_TRUE(terminal.WaitFor("Waiting for a signal")) << terminal.Screen();
    terminal.SendKeys({"Enter"});
    EXPECT_EQ(terminal.WaitForExit(), 0) << terminal.Screen();
    // The three lines say that the box was still answered with OK after the signal, that the
    // actions match those recorded before the front end was asked for, and that the handler ran
    // exactly once.
    EXPECT_EQ(testenv::ReadFile(Out()), "answer 1\nhandlers kept\nsigterm 1\n");
}

// The tree holds two folders that must be listed, and a file and a dot folder that must not. The
// name "inner" comes up only after alpha is entered, so it can serve as the sign of that step.
TEST_F(TerminalWindows, FolderBrowserWalksRealFolders) {
    fs::create_directories(folder_ / "tree" / "alpha" / "inner");
    fs::create_directories(folder_ / "tree" / "Beta");
    fs::create_directories(folder_ / "tree" / ".hidden");
    testenv::WriteFile(folder_ / "tree" / "a-file", "");
    // The browser shows and returns the resolved path, so the expected one is resolved too, in
    // case the temporary folder is reached through a symbolic link.
    std::string tree = fs::canonical(folder_ / "tree").string();
    // The browser opens on the current folder, hence the cd before the probe.
    TmuxTerminal terminal(folder_.path(), "cd " + Quote(tree) + " && " + Probe("browse 'Select directory name: '"));
    ASSERT_TRUE(terminal.WaitFor("Select directory name:")) << terminal.Screen();
    std::string screen = terminal.Screen();
    EXPECT_NE(screen.find("[" + tree), std::string::npos) << screen;
    EXPECT_NE(screen.find("alpha/"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Beta/"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("a-file"), std::string::npos) << "files are not folders:\n" << screen;
    EXPECT_EQ(screen.find(".hidden"), std::string::npos) << screen;

    // Down to alpha, into it and into inner, back up once, and choose.
    terminal.SendKeys({"Down", "Enter"});
    ASSERT_TRUE(terminal.WaitFor("inner/")) << terminal.Screen();
    terminal.SendKeys({"Down", "Enter"});
    ASSERT_TRUE(terminal.WaitFor("[" + tree + "/alpha/inner")) << terminal.Screen();
    terminal.SendKeys({"BSpace"});
    ASSERT_TRUE(terminal.WaitForNo("/alpha/inner")) << terminal.Screen();
    // Alt+O chooses the folder the browser stands in, which is alpha again after the step up.
    terminal.SendKeys({"M-o"});
    EXPECT_EQ(terminal.WaitForExit(), 0) << terminal.Screen();
    EXPECT_EQ(FirstLine(Out()), "folder " + tree + "/alpha");
}

TEST_F(TerminalWindows, FolderBrowserGoesToATypedPathOrIsCancelled) {
    fs::create_directories(folder_ / "far" / "away");
    std::string far = fs::canonical(folder_ / "far" / "away").string();
    {
        TmuxTerminal terminal(folder_.path(), Probe("browse 'Pick one'"));
        ASSERT_TRUE(terminal.WaitFor("Pick one")) << terminal.Screen();
        // Alt+F goes to the path field and Ctrl+U empties it, so the typed path replaces the one
        // there instead of being added to it.
        terminal.SendKeys({"M-f", "C-u"});
        terminal.Type(far);
        terminal.SendKeys({"Enter"});
        ASSERT_TRUE(terminal.WaitFor("..")) << terminal.Screen();
        terminal.SendKeys({"M-o"});
        EXPECT_EQ(terminal.WaitForExit(), 0) << terminal.Screen();
        EXPECT_EQ(FirstLine(Out()), "folder " + far);
    }
    {
        // The probe opens the answer file anew and empties it, so the folder from the first run
        // can't pass for this run's answer.
        TmuxTerminal terminal(folder_.path(), Probe("browse 'Pick one'"));
        ASSERT_TRUE(terminal.WaitFor("Pick one")) << terminal.Screen();
        terminal.SendKeys({"Escape"});
        EXPECT_EQ(terminal.WaitForExit(), 0) << terminal.Screen();
        EXPECT_EQ(FirstLine(Out()), "cancelled");
    }
}

TEST_F(TerminalWindows, HelpViewerShowsOurTopicForEachContext) {
    struct Row {
        const char* file;
        int context;
        const char* title;
    };
    // The second row spells the file name in capitals, which must find the same help. Context 0
    // shows a topic as well, while 7 has none and gets a message naming the number and the file,
    // in a window that closes the same way.
    for (const Row& row : {Row{"Talsetup.hlp", 4, "Help: Kestrine ODBC Engine DSN Setup"}, Row{"TALSETUP.HLP", 1, "Help: Options"},
                           Row{"Talsetup.hlp", 0, "Help: Create Database"},
                           Row{"Talsetup.hlp", 7, "There is no help topic 7 in \"Talsetup.hlp\""}}) {
        SCOPED_TRACE(row.title);
        TmuxTerminal terminal(folder_.path(), Probe(std::string("help ") + row.file + " " + std::to_string(row.context)));
        ASSERT_TRUE(terminal.WaitFor(row.title)) << terminal.Screen();
        EXPECT_NE(terminal.Screen().find("Close"), std::string::npos);
        terminal.SendKeys({"Escape"});
        EXPECT_EQ(terminal.WaitForExit(), 0) << terminal.Screen();
        // The probe writes this only after ShowHelp returns, so it also shows that the call lasted
        // until the viewer was closed.
        EXPECT_EQ(FirstLine(Out()), "closed");
    }
}

TEST_F(TerminalWindows, NoTerminalNoFrontEnd) {
    // Without a controlling terminal (a new session), or with the terminal front end turned
    // off, a program gets no interactive front end and nothing waits on a person.
    auto run = [&](const std::string& command) {
        // std::system returns a wait status, not an exit code, so the code is taken out of it; -1
        // stands for a shell that did not exit normally.
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // setsid starts the probe in a new session, which has no controlling terminal, and -w makes it
    // wait and pass on the probe's status. That is 3 when InteractiveFrontEnd returns null.
    EXPECT_EQ(run("setsid -w " + Probe("box 0 Caption Text") + " </dev/null >/dev/null 2>&1"), 3);
    EXPECT_EQ(FirstLine(Out()), "no front end");
    // Set before the terminal is started, so that the probe can inherit it. This run does have a
    // controlling terminal, so here it is the setting alone that withholds the front end.
    testenv::ScopedEnv none("TALSETUP_TERMINAL", "none");
    TmuxTerminal terminal(folder_.path(), Probe("box 0 Caption Text"));
    EXPECT_EQ(terminal.WaitForExit(), 3) << terminal.Screen();
    EXPECT_EQ(FirstLine(Out()), "no front end");
}

}  // namespace
