// The table of navigation cases (tests/platform/windows/navigation_cases.h) through the
// terminal front end: each case's keys typed into a real terminal, on the same template, with
// the same results as through the scripted front end.
#include "tmux_terminal.h"

#include "test_env.h"

#include "../platform/windows/navigation_cases.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using navtest::NavigationCase;
using navtest::Press;

std::string TmuxKey(Press key) {
    switch (key) {
        case Press::Tab: return "Tab";
        case Press::ShiftTab: return "BTab";
        case Press::Down: return "Down";
        case Press::Up: return "Up";
        case Press::Enter: return "Enter";
    }
    return "";
}

// Builds the line navigation_probe writes, without its newline: focus 5 with 7 and 9 checked gives
// "focus 5 checked 7,9". With nothing checked the space after "checked" stays, as in the probe.
// The probe lists radio buttons in the order of kRadioButtons, so row.checked must keep that
// order.
std::string Expected(const NavigationCase& row) {
    std::string line = "focus " + std::to_string(row.focus) + " checked ";
    for (size_t at = 0; at < row.checked.size(); ++at) line += (at > 0 ? "," : "") + std::to_string(row.checked[at]);
    return line;
}

class TerminalNavigation : public ::testing::TestWithParam<NavigationCase> {
protected:
    testenv::TempDir folder_;
    testenv::ScopedEnv terminal_{"TALSETUP_TERMINAL", nullptr};
    testenv::ScopedEnv language_{"LANG", "C.UTF-8"};
};

TEST_P(TerminalNavigation, MovesTheFocusAsTheScriptedFrontEndDoes) {
    const NavigationCase& row = GetParam();
    // A case without a rule runs here too; only one tied to another label rule is skipped, before
    // a terminal is started.
    if (row.rule && *row.rule != talwin::LabelMnemonics::ControlBeside)
        GTEST_SKIP() << "the terminal's labels send their mnemonics to the control beside them";
    fs::path out = folder_.path() / "out";
    termtest::TmuxTerminal terminal(folder_.path(), std::string(NAVIGATION_PROBE) + " " + out.string() + " " + std::to_string(row.dialog));
    ASSERT_TRUE(terminal.WaitFor(navtest::DialogCaption(row.dialog))) << terminal.Screen();
    std::vector<std::string> keys;
    for (Press key : row.keys) keys.push_back(TmuxKey(key));
    // Mnemonics are typed after all the plain keys, each with Alt: 'n' becomes "M-n".
    for (char letter : row.mnemonics) keys.push_back(std::string("M-") + letter);
    // The probe writes its result only on IDCANCEL, so Escape has to come last.
    keys.push_back("Escape");
    terminal.SendKeys(keys);
    // The probe has closed its file by the time it exits, so the line read below is complete.
    ASSERT_EQ(terminal.WaitForExit(), 0) << terminal.Screen();
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, Expected(row));
}

INSTANTIATE_TEST_SUITE_P(Keys, TerminalNavigation, ::testing::ValuesIn(navtest::NavigationCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
