// The terminal front end's drawing and keys on a dialog of a template of our own, run on a
// foreign parent window in a real terminal: the busy sign, an edit box that scrolls and stops
// at its limit, a disabled control, a multiple-selection list that scrolls sideways.
#include "tmux_terminal.h"

#include "test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using termtest::FirstLine;
using termtest::TmuxTerminal;

// The screen's row that holds `text`, or "".
std::string RowWith(const std::string& screen, const std::string& text) {
    auto [column, row] = termtest::FindOnScreen(screen, text);
    if (row < 0) return {};
    size_t start = 0;
    for (int at = 0; at < row; ++at) start = screen.find('\n', start) + 1;
    return screen.substr(start, screen.find('\n', start) - start);
}

class ProbeDialog : public ::testing::Test {
protected:
    void SetUp() override {
        terminal_ = std::make_unique<TmuxTerminal>(folder_.path(), std::string(DIALOG_PROBE) + " " + Out().string());
        ASSERT_TRUE(terminal_->WaitFor("Probe Dialog")) << terminal_->Screen();
    }
    fs::path Out() const { return folder_ / "out"; }

    testenv::TempDir folder_;
    testenv::ScopedEnv terminal{"TALSETUP_TERMINAL", nullptr};
    testenv::ScopedEnv language_{"LANG", "C.UTF-8"};
    std::unique_ptr<TmuxTerminal> terminal_;
};

TEST_F(ProbeDialog, BusySignShowsWhileTheWorkRuns) {
    EXPECT_EQ(terminal_->Screen().find("Working"), std::string::npos);
    terminal_->SendKeys({"M-w"});
    ASSERT_TRUE(terminal_->WaitFor("Working\u2026")) << terminal_->Screen();
    testenv::WriteFile(folder_ / "out.go", "");
    ASSERT_TRUE(terminal_->WaitForNo("Working")) << terminal_->Screen();
    terminal_->SendKeys({"Escape"});
    EXPECT_EQ(terminal_->WaitForExit(), 0) << terminal_->Screen();
    EXPECT_EQ(FirstLine(Out()), "cancel");
}

TEST_F(ProbeDialog, EditBoxScrollsToItsCaretAndStopsAtItsLimit) {
    terminal_->Type("abcdefghijklmnopqrstuvwxyz0123");
    // The box holds 24 characters; its 13 cells show the end and the caret's cell after it,
    // with a sign that more is left.
    ASSERT_TRUE(terminal_->WaitFor("\u25C2")) << terminal_->Screen();
    std::string row = RowWith(terminal_->Screen(), "Text:");
    EXPECT_NE(row.find("\u25C2mnopqrstuvwx ]"), std::string::npos) << row;
    EXPECT_EQ(row.find("yz"), std::string::npos) << "typing stopped at the limit: " << row;
    // And said so with the terminal's bell.
    EXPECT_TRUE(terminal_->WaitForBell(std::chrono::seconds(5))) << "no bell at the limit";
    terminal_->SendKeys({"Home"});
    ASSERT_TRUE(terminal_->WaitFor("[abcdefghijk")) << terminal_->Screen();
    // Typing in the middle is refused at the limit too; Enter is the dialog's OK.
    terminal_->SendKeys({"Right", "Z", "Enter"});
    EXPECT_EQ(terminal_->WaitForExit(), 0) << terminal_->Screen();
    EXPECT_EQ(FirstLine(Out()), "ok abcdefghijklmnopqrstuvwx|");
}

TEST_F(ProbeDialog, DisabledControlIsPassedOverAndListSelectsAndScrollsSideways) {
    // Text, Work, then the list: the disabled check box takes no focus and no letter.
    terminal_->SendKeys({"M-f", "Tab", "Tab", "Space", "Down", "Down", "Space"});
    // The entries in the list's order, the first and the third marked.
    ASSERT_TRUE(terminal_->WaitFor("\u2502 x /srv/kestrine/dat\u2502")) << terminal_->Screen();
    std::string screen = terminal_->Screen();
    EXPECT_NE(screen.find("\u2502   /srv/kestrine/dat\u2502"), std::string::npos) << screen;
    EXPECT_NE(screen.find("[ ] Off"), std::string::npos) << screen;
    // Right scrolls the entries sideways, by three cells a press.
    terminal_->SendKeys({"Right", "Right", "Right", "Right", "Right"});
    ASSERT_TRUE(terminal_->WaitFor("\u2502 x ata/first/a-locat\u2502")) << terminal_->Screen();
    EXPECT_NE(terminal_->Screen().find("\u25C2"), std::string::npos) << terminal_->Screen();
    terminal_->SendKeys({"Enter"});
    EXPECT_EQ(terminal_->WaitForExit(), 0) << terminal_->Screen();
    EXPECT_EQ(FirstLine(Out()), "ok |0,2");
}

// A byte that begins no character, typed into the dialog, is dropped alone: the keys after it
// all arrive, the next letter and Esc included.
struct InvalidBytes {
    const char* name;
    std::vector<unsigned char> bytes;
    std::string shown;  // the box after "A", the bytes and "B"
};

void PrintTo(const InvalidBytes& row, std::ostream* out) { *out << row.name; }

class InvalidInput : public ProbeDialog, public ::testing::WithParamInterface<InvalidBytes> {};

TEST_P(InvalidInput, IsDroppedAndEveryLaterKeyWorks) {
    const auto& bytes = GetParam().bytes;
    terminal_->Type("A");
    terminal_->SendBytes(bytes);
    terminal_->Type("B");
    // A character that followed the bad byte is a key of its own.
    ASSERT_TRUE(terminal_->WaitFor("[" + GetParam().shown + " ")) << terminal_->Screen();
    terminal_->SendBytes(bytes);
    terminal_->SendKeys({"Escape"});
    EXPECT_EQ(terminal_->WaitForExit(), 0) << terminal_->Screen();
    EXPECT_EQ(FirstLine(Out()), "cancel");
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, InvalidInput,
    ::testing::Values(InvalidBytes{"FF", {0xFF}, "AB"}, InvalidBytes{"Continuation80", {0x80}, "AB"},
                      InvalidBytes{"FE", {0xFE}, "AB"}, InvalidBytes{"C3ThenParenthesis", {0xC3, 0x28}, "A(B"},
                      InvalidBytes{"E2ThenLetter", {0xE2, 0x41}, "AAB"}, InvalidBytes{"OverlongC0AF", {0xC0, 0xAF}, "AB"},
                      InvalidBytes{"SurrogateEDA080", {0xED, 0xA0, 0x80}, "AB"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
