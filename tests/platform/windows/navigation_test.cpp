// The keys that move between a dialog's controls, as the window manager carries them out for
// every front end, run through the scripted front end's key steps on a template with a label
// and box pairs, a radio group without tab stops, a lone radio button, a disabled default
// button, a button that is no tab stop and a hidden box.
#include "window_test_support.h"

#include <talwin/scripted_frontend.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using talwin::ScriptedFrontEnd;
using wintest::CurrentHandler;
using wintest::Log;
using wintest::RecordingProc;

enum class Press { Tab, ShiftTab, Down, Up, Enter };

struct NavigationCase {
    const char* name;
    std::vector<Press> keys;
    std::string mnemonics;  // pressed after the keys, one by one
    int focus;              // the control with the focus at the end
    std::vector<int> checked;  // the radio buttons checked at the end
    size_t refused = 0;     // keys that did nothing (and were reported as such)
};

void PrintTo(const NavigationCase& row, std::ostream* out) { *out << row.name; }

class Navigation : public ::testing::TestWithParam<NavigationCase> {
protected:
    void SetUp() override {
        module_ = wintest::UseTestTemplates();
        Log().Clear();
    }
    void TearDown() override {
        CurrentHandler() = nullptr;
        talwin::UnregisterModuleResources(module_);
    }
    HMODULE module_ = nullptr;
};

TEST_P(Navigation, MovesTheFocusAsTheDialogManagerDoes) {
    const NavigationCase& row = GetParam();
    ScriptedFrontEnd script;
    std::vector<std::string> failures;
    script.OnFailure([&](const std::string& what) { failures.push_back(what); });
    for (Press key : row.keys) {
        switch (key) {
        case Press::Tab: script.PressTab(); break;
        case Press::ShiftTab: script.PressShiftTab(); break;
        case Press::Down: script.PressArrow(false); break;
        case Press::Up: script.PressArrow(true); break;
        case Press::Enter: script.PressEnter(); break;
        }
    }
    for (char key : row.mnemonics) script.PressMnemonic(key);
    script.PressEscape();

    int focus = -1;
    std::vector<int> checked;
    CurrentHandler() = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message != WM_COMMAND || LOWORD(wParam) != IDCANCEL) return message == WM_INITDIALOG;
        focus = GetDlgCtrlID(GetFocus());
        for (int radio : {IDC_FAST, IDC_SAFE, IDC_OTHER})
            if (IsDlgButtonChecked(dialog, radio) == BST_CHECKED) checked.push_back(radio);
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    };
    INT_PTR result = DialogBoxParamA(module_, MAKEINTRESOURCEA(DLG_EVERY_CONTROL), script.ParentWindow(), RecordingProc, 0);
    EXPECT_EQ(result, IDCANCEL) << "Esc is the dialog's Cancel";
    EXPECT_EQ(focus, row.focus);
    EXPECT_EQ(checked, row.checked);
    EXPECT_EQ(failures.size(), row.refused) << (failures.empty() ? std::string() : failures.front());
}

using enum Press;

INSTANTIATE_TEST_SUITE_P(
    Keys, Navigation,
    ::testing::Values(
        NavigationCase{"StartsOnTheFirstTabStop", {}, "", IDC_NAME, {}},
        NavigationCase{"TabGoesToTheNextTabStop", {Tab}, "", IDC_KIND, {}},
        NavigationCase{"TabReachesARadioGroupWithoutTabStops", {Tab, Tab, Tab}, "", IDC_FAST, {}},
        NavigationCase{"TabLeavesTheGroupForTheCheckBox", {Tab, Tab, Tab, Tab}, "", IDC_VERBOSE, {}},
        NavigationCase{"TabPassesOverDisabledHiddenAndNoTabStop", {Tab, Tab, Tab, Tab, Tab, Tab, Tab}, "", IDCANCEL, {}},
        NavigationCase{"TabWrapsRound", {Tab, Tab, Tab, Tab, Tab, Tab, Tab, Tab}, "", IDC_NAME, {}},
        NavigationCase{"ShiftTabWrapsBackwards", {ShiftTab}, "", IDCANCEL, {}},
        NavigationCase{"ShiftTabGoesBack", {Tab, ShiftTab}, "", IDC_NAME, {}},
        NavigationCase{"ArrowChecksTheNextRadioButtonOfTheGroup", {Tab, Tab, Tab, Down}, "", IDC_SAFE, {IDC_SAFE}},
        NavigationCase{"ArrowWrapsInsideTheGroup", {Tab, Tab, Tab, Down, Down}, "", IDC_FAST, {IDC_FAST}},
        NavigationCase{"ArrowBackWrapsToTheGroupsEnd", {Tab, Tab, Tab, Up}, "", IDC_SAFE, {IDC_SAFE}},
        NavigationCase{"TabReachesTheCheckedRadioButton", {Tab, Tab, Tab, Down, ShiftTab, Tab}, "", IDC_SAFE, {IDC_SAFE}},
        NavigationCase{"ArrowOnACheckBoxMovesAsTab", {Tab, Tab, Tab, Tab, Down}, "", IDC_MANUAL, {}},
        NavigationCase{"ArrowInAnEditBoxIsTheBoxs", {Down}, "", IDC_NAME, {}, 1},
        NavigationCase{"LabelMnemonicFocusesTheNextControl", {}, "k", IDC_KIND, {}},
        NavigationCase{"ButtonMnemonicClicksARadioButton", {}, "s", IDC_SAFE, {IDC_SAFE}},
        NavigationCase{"MnemonicOfAButtonWithoutTabStop", {}, "h", IDC_HELP_BUTTON, {}},
        NavigationCase{"MnemonicOfNoControlDoesNothing", {}, "z", IDC_NAME, {}, 1},
        NavigationCase{"EnterWithTheDefaultButtonDisabledDoesNothing", {Enter}, "", IDC_NAME, {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
