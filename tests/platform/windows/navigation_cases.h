// The keys that move between a dialog's controls, as one table of cases on the test templates
// DLG_EVERY_CONTROL (label and box pairs, a radio group without tab stops, a lone radio
// button, a disabled default button, a button that is no tab stop, a hidden box) and
// DLG_NAVIGATION_CORNERS (a literal "&&", a label with two boxes beside it, a disabled radio
// button inside its group, one mnemonic on two controls). Each front end runs the same table:
// the scripted one through its key steps, the terminal one through keys typed into a real
// terminal.
#pragma once

#include <talwin/frontend.h>

#include "../scripts/test_dialog_ids.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace navtest {

enum class Press { Tab, ShiftTab, Down, Up, Enter };

struct NavigationCase {
    const char* name;
    std::vector<Press> keys;
    std::string mnemonics;     // Alt+letter, pressed after the keys, one by one
    int focus;                 // the control with the focus at the end (when Esc cancels)
    std::vector<int> checked;  // the radio buttons checked at the end
    size_t refused = 0;        // keys that did nothing (the scripted front end reports each)
    // The label rule the case needs (talwin/frontend.h), or none when every rule gives the
    // same; a front end of another rule does not run the case.
    std::optional<talwin::LabelMnemonics> rule = std::nullopt;
    int dialog = DLG_EVERY_CONTROL;
};

inline const char* DialogCaption(int dialog) { return dialog == DLG_NAVIGATION_CORNERS ? "Navigation corners" : "Every control"; }

inline void PrintTo(const NavigationCase& row, std::ostream* out) { *out << row.name; }

// The radio buttons a case looks at.
inline const int kRadioButtons[] = {IDC_FAST, IDC_SAFE, IDC_OTHER, IDC_RED, IDC_AMBER, IDC_GREEN};

inline std::vector<NavigationCase> NavigationCases() {
    using enum Press;
    using talwin::LabelMnemonics;
    return {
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
        NavigationCase{"ArrowInAListIsTheLists", {Tab, Tab, Down}, "", IDC_FOLDERS, {}, 1},
        NavigationCase{"LabelMnemonicFocusesTheNextControl", {}, "k", IDC_KIND, {}},
        NavigationCase{"ButtonMnemonicClicksARadioButton", {}, "s", IDC_SAFE, {IDC_SAFE}},
        NavigationCase{"MnemonicOfAButtonWithoutTabStop", {}, "h", IDC_HELP_BUTTON, {}},
        NavigationCase{"MnemonicOfNoControlDoesNothing", {}, "z", IDC_NAME, {}, 1},
        NavigationCase{"EnterWithTheDefaultButtonDisabledDoesNothing", {Enter}, "", IDC_NAME, {}, 1},
        NavigationCase{"GroupBoxMnemonicGoesToTheNextTabStop", {}, "g", IDC_FAST, {}, 0, LabelMnemonics::NextControl},
        NavigationCase{"GroupBoxMnemonicGoesToTheFirstTabStopInside", {}, "g", IDC_VERBOSE, {}, 0, LabelMnemonics::ControlBeside},
        // DLG_NAVIGATION_CORNERS
        NavigationCase{"DoubledAmpersandIsALiteralNotAMnemonic", {}, "s", IDC_PEPPER, {}, 1, std::nullopt, DLG_NAVIGATION_CORNERS},
        NavigationCase{"MnemonicAfterADoubledAmpersandIsTheLabels", {Tab}, "p", IDC_PEPPER, {}, 0, std::nullopt, DLG_NAVIGATION_CORNERS},
        NavigationCase{"LabelWithTwoBoxesBesideItGoesToTheFirst", {Tab, Tab}, "p", IDC_PEPPER, {}, 0, std::nullopt, DLG_NAVIGATION_CORNERS},
        NavigationCase{"ArrowPassesOverADisabledRadioButton", {Tab, Tab, Down}, "", IDC_GREEN, {IDC_GREEN}, 0, std::nullopt, DLG_NAVIGATION_CORNERS},
        NavigationCase{"ArrowBackPassesOverADisabledRadioButton", {Tab, Tab, Down, Up}, "", IDC_RED, {IDC_RED}, 0, std::nullopt, DLG_NAVIGATION_CORNERS},
        NavigationCase{"MnemonicOfADisabledRadioButtonDoesNothing", {}, "a", IDC_PEPPER, {}, 1, std::nullopt, DLG_NAVIGATION_CORNERS},
        NavigationCase{"SharedMnemonicGoesToTheFirstOfItsControls", {}, "t", IDC_TEA, {}, 0, std::nullopt, DLG_NAVIGATION_CORNERS},
        NavigationCase{"SharedMnemonicPressedAgainGoesToTheNext", {}, "tt", IDC_TOAST, {}, 0, std::nullopt, DLG_NAVIGATION_CORNERS},
        NavigationCase{"SharedMnemonicPressedThriceWrapsRound", {}, "ttt", IDC_TEA, {}, 0, std::nullopt, DLG_NAVIGATION_CORNERS},
    };
}

}  // namespace navtest
