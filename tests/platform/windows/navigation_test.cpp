// The table of navigation cases (navigation_cases.h) through the scripted front end's key
// steps; the terminal tests run the same table through a real terminal.
#include "navigation_cases.h"
#include "window_test_support.h"

#include <talwin/scripted_frontend.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using talwin::ScriptedFrontEnd;
using wintest::CurrentHandler;
using wintest::Log;
using wintest::RecordingProc;

using navtest::NavigationCase;
using navtest::Press;

// The plain TEST_F below shares this fixture, so SetUp and TearDown must not call GetParam, which
// has a value only in the parameterized runs.
class Navigation : public ::testing::TestWithParam<NavigationCase> {
protected:
    void SetUp() override {
        module_ = wintest::UseTestTemplates();
        Log().Clear();
    }
    void TearDown() override {
        // The handler holds references to locals of the finished test, so it must not outlive it
        // and be called by a later dialog.
        CurrentHandler() = nullptr;
        talwin::UnregisterModuleResources(module_);
    }
    HMODULE module_ = nullptr;
};

TEST_P(Navigation, MovesTheFocusAsTheDialogManagerDoes) {
    const NavigationCase& row = GetParam();
    ScriptedFrontEnd script;
    std::vector<std::string> failures;
    // Collecting the reports lets a case expect a refused key: Down in the name box gives one
    // entry and matches its refused count of 1.
    script.OnFailure([&](const std::string& what) { failures.push_back(what); });
    if (row.rule) script.SetLabelMnemonics(*row.rule);
    for (Press key : row.keys) {
        switch (key) {
        case Press::Tab: script.PressTab(); break;
        case Press::ShiftTab: script.PressShiftTab(); break;
        // The argument is true for the backward direction.
        case Press::Down: script.PressArrow(false); break;
        case Press::Up: script.PressArrow(true); break;
        case Press::Enter: script.PressEnter(); break;
        }
    }
    for (char key : row.mnemonics) script.PressMnemonic(key);
    // The steps are laid down before any dialog exists and play while DialogBoxParamA runs. Escape
    // comes last because its IDCANCEL is what makes the handler take its readings and end the
    // dialog.
    script.PressEscape();

    int focus = -1;
    std::vector<int> checked;
    CurrentHandler() = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        // TRUE for WM_INITDIALOG leaves the first focus to the dialog manager, from which the
        // cases count their Tabs. FALSE for the rest leaves them to default handling.
        if (message != WM_COMMAND || LOWORD(wParam) != IDCANCEL) return message == WM_INITDIALOG;
        // The focus is read before EndDialog, while the dialog still holds it.
        focus = GetDlgCtrlID(GetFocus());
        // Buttons are gathered in the array's order, so a case must list its checked ones in that
        // order. An id the open dialog lacks does not read as checked.
        for (int radio : navtest::kRadioButtons)
            if (IsDlgButtonChecked(dialog, radio) == BST_CHECKED) checked.push_back(radio);
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    };
    INT_PTR result = DialogBoxParamA(module_, MAKEINTRESOURCEA(row.dialog), script.ParentWindow(), RecordingProc, 0);
    EXPECT_EQ(result, IDCANCEL) << "Esc is the dialog's Cancel";
    EXPECT_EQ(focus, row.focus);
    EXPECT_EQ(checked, row.checked);
    EXPECT_EQ(failures.size(), row.refused) << (failures.empty() ? std::string() : failures.front());
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, Navigation, ::testing::ValuesIn(navtest::NavigationCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The scripted Focus step gets there as a user does, with Tab, or says why it cannot.
TEST_F(Navigation, FocusStepTabsThereOrNamesWhatTabNeverReaches) {
    ScriptedFrontEnd script;
    std::vector<std::string> failures;
    script.OnFailure([&](const std::string& what) { failures.push_back(what); });
    // From IDC_NAME this takes four Tabs, through IDC_KIND, IDC_FOLDERS and IDC_FAST.
    script.Focus(IDC_VERBOSE);
    script.Focus(IDC_HELP_BUTTON);  // no tab stop
    script.Focus(IDC_SAFE);         // a radio button Tab reaches only when it is checked
    script.PressEscape();
    int focus = -1;
    CurrentHandler() = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message != WM_COMMAND || LOWORD(wParam) != IDCANCEL) return message == WM_INITDIALOG;
        focus = GetDlgCtrlID(GetFocus());
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    };
    DialogBoxParamA(module_, MAKEINTRESOURCEA(DLG_EVERY_CONTROL), script.ParentWindow(), RecordingProc, 0);
    EXPECT_EQ(focus, IDC_VERBOSE) << "the steps that cannot get there leave the focus where it was";
    // The whole list is compared, so the reachable Focus and the Escape must report nothing.
    EXPECT_EQ(failures,
              (std::vector<std::string>{
                  "the scripted Focus(319) cannot reach control 319, push button \"Help\" of dialog 300 \"Every control\" "
                  "with Tab: it is no stop of the tab order",
                  "the scripted Focus(315) cannot reach control 315, radio button \"Safe\" of dialog 300 \"Every control\" "
                  "with Tab: it is no stop of the tab order"}));
    auto lines = Log().lines;
    auto leftName = std::find(lines.begin(), lines.end(), wintest::CommandLine(MAKEWPARAM(IDC_NAME, EN_KILLFOCUS)));
    EXPECT_NE(leftName, lines.end()) << "Tab took the focus from the name box on its way";
}

}  // namespace
