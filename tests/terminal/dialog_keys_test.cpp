// What a key does on a live dialog of the window manager, through the terminal front end's key
// handling without a terminal: a table of (state before, keys) -> the dialog and the front end's
// state after.
#include "dialog_keys.h"

#include "curses.h"

#include "../platform/windows/window_test_support.h"

#include <talwin/user_input.h>
#include <talwin/window_view.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace {

using talterm::DialogState;
using talterm::Key;
using talwin::view::ControlView;
using talwin::view::DialogView;

// Enter and Esc can come this way too, as the characters 13 and 27; the table uses both forms of
// Enter, this one and KEY_ENTER through Code().
Key Char(wchar_t character, bool alt = false) {
    Key key;
    key.kind = Key::Kind::Char;
    key.character = character;
    key.alt = alt;
    return key;
}

Key Code(int code, bool alt = false) {
    Key key;
    key.kind = Key::Kind::Code;
    key.code = code;
    key.alt = alt;
    return key;
}

// A press of the mouse on the first cell of a control (a wheel's notch when `wheel` is not 0).
struct Pointer {
    // An id and not a cell, because the cells are known only once the dialog is up; the test looks
    // them up for each press.
    int id;
    int wheel = 0;
};

using Press = std::variant<Key, Pointer>;

struct KeyCase {
    const char* name;
    int focus;                 // the control given the focus first
    std::vector<Press> keys;
    std::string after;         // Summary() after the keys
};

// googletest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const KeyCase& row, std::ostream* out) { *out << row.name; }

// The reference points into `dialog`, so the view must outlive it. An unknown id records a failure
// and gives an empty static view, which lets the caller run on to its end.
const ControlView& ControlById(const DialogView& dialog, int id) {
    for (const auto& control : dialog.controls)
        if (control.id == id) return control;
    ADD_FAILURE() << "no control " << id;
    static const ControlView none;
    return none;
}

// {0, 2} gives "0,2" and an empty list gives "", which Summary() shows as "[]".
std::string Joined(const std::vector<int>& values) {
    std::string text;
    for (int value : values) text += (text.empty() ? "" : ",") + std::to_string(value);
    return text;
}

// The focus, the drop-down list's selection (and the open list's highlight), the list's caret,
// first entry shown, sideways scroll and selection, the checked radio buttons, the name box's
// text and caret.
std::string Summary(HWND handle, DialogState& state) {
    // Read anew, so that the controls are seen as the last key left them; without a dialog there
    // is nothing further to ask.
    auto dialog = talwin::view::Dialog(handle);
    if (!dialog) return "gone";
    const ControlView& kind = ControlById(*dialog, IDC_KIND);
    const ControlView& folders = ControlById(*dialog, IDC_FOLDERS);
    const ControlView& name = ControlById(*dialog, IDC_NAME);
    std::string summary = "focus " + std::to_string(GetDlgCtrlID(GetFocus())) + " | kind " + std::to_string(kind.currentSelection);
    // The highlight is the front end's own until Enter makes it the selection. Space and two Downs
    // move it from 0 to 2 while kind is still -1; Enter then gives "kind 2" and this part is gone
    // from the summary. Esc drops the highlight and kind stays -1.
    if (state.dropDown.combo != nullptr) summary += " open " + std::to_string(state.dropDown.highlight) + "/" + std::to_string(state.dropDown.top);
    // Caret, top and scroll come from DialogState, the selected entries from the control. The two
    // are independent: three Downs move the caret to 3 without selecting anything, and only the
    // Space after them gives [3].
    const auto& list = state.List(folders);
    summary += " | list " + std::to_string(list.caret) + "/" + std::to_string(list.top) + "/" + std::to_string(list.scroll) +
               " [" + Joined(folders.selectedItems) + "]";
    // A list rather than one id, so that two buttons checked at once would show up as a difference
    // from the table.
    std::vector<int> checked;
    for (int radio : {IDC_FAST, IDC_SAFE, IDC_OTHER})
        if (IsDlgButtonChecked(handle, radio) == BST_CHECKED) checked.push_back(radio);
    summary += " | checked [" + Joined(checked) + "] | name \"" + name.text + "\" " + std::to_string(state.Edit(name).caret);
    return summary;
}

class DialogKeys : public wintest::LiveDialogTest, public ::testing::WithParamInterface<KeyCase> {};

// Every case runs on a new dialog with a new DialogState, so no row depends on another. The keys
// go straight to HandleDialogKey(), and the outcome is compared as one string, which also catches
// a key that changes a control it should have left alone.
TEST_P(DialogKeys, DoWhatTheTableSays) {
    const KeyCase& row = GetParam();
    // Set before Run(), because WM_INITDIALOG arrives while the dialog is being created.
    wintest::CurrentHandler() = [](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message != WM_INITDIALOG) return FALSE;
        // The entries go in as gamma, beta, alpha, yet the letter g is expected at index 2: the
        // list sorts them to alpha, beta, gamma. So Down, End, Left on the closed list goes 0, 2,
        // 1.
        for (const char* entry : {"gamma", "beta", "alpha"})
            SendDlgItemMessageA(dialog, IDC_KIND, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        // Ten entries, indexes 0 to 9, in three visible rows. With the caret at 3 the rows must
        // show 1 to 3, hence "3/1" after three Downs, and also after one Page Down from the top.
        for (char letter = 'a'; letter <= 'j'; ++letter) {
            std::string entry = std::string(1, letter) + "-an-entry-wider-than-the-list-box-shows";
            SendDlgItemMessageA(dialog, IDC_FOLDERS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
        }
        // Two characters tell the caret's places apart: 2 is the end, where Tab puts it, and 0 the
        // start.
        SetDlgItemTextA(dialog, IDC_NAME, "ab");
        return TRUE;
    };
    // Kept outside the callback because the dialog is gone when Run() returns. If an assertion
    // leaves the callback early, it stays empty and the comparison at the end fails as well.
    std::string after;
    Run(DLG_EVERY_CONTROL, [&](HWND dialog) {
        // One state for all the keys of a case: the open list, the carets and the scroll positions
        // must carry over from one press to the next.
        DialogState state;
        ASSERT_TRUE(talwin::user::Focus(GetDlgItem(dialog, row.focus)));
        for (const Press& press : row.keys) {
            // Taken again before each press, since the press before may have moved the focus or
            // changed a text or selection, and an older view would not show it.
            auto view = talwin::view::Dialog(dialog);
            ASSERT_TRUE(view);
            Key key;
            if (const auto* pointer = std::get_if<Pointer>(&press)) {
                const ControlView& control = ControlById(*view, pointer->id);
                key.kind = Key::Kind::Mouse;
                // One cell in from the left edge is the first character of the edit box, so a
                // click there puts its caret at 0.
                key.x = control.cells.left + 1;
                // The list box has a border row above its entries; one row down is entry 0, which
                // the click case expects as [0].
                key.y = control.cells.top + (pointer->id == IDC_FOLDERS ? 1 : 0);
                // A notch moves the list by three entries, so two notches bring the top from 0 to
                // 6, and the caret goes along to stay in sight. The focus remains on the name box.
                key.wheel = pointer->wheel;
            } else {
                key = std::get<Key>(press);
            }
            talterm::HandleDialogKey(*view, state, key);
        }
        // Must be read inside the callback, while the window still exists.
        after = Summary(dialog, state);
    });
    EXPECT_EQ(after, row.after);
}

// The list box shows three of its ten entries; its entries are wider than it by far.
INSTANTIATE_TEST_SUITE_P(
    Table, DialogKeys,
    ::testing::Values(
        KeyCase{"TabIsTheDialogsAndPutsTheCaretAtTheBoxsEnd", IDC_FOLDERS, {Code(KEY_BTAB), Code(KEY_BTAB)},
                "focus 310 | kind -1 | list 0/0/0 [] | checked [] | name \"ab\" 2"},
        KeyCase{"EditBoxKeepsItsArrowsAndLetters", IDC_NAME, {Code(KEY_HOME), Code(KEY_DOWN), Char(L'k')},
                "focus 310 | kind -1 | list 0/0/0 [] | checked [] | name \"kab\" 1"},
        KeyCase{"AltLetterInAnEditBoxIsAMnemonic", IDC_NAME, {Char(L'k', true)},
                "focus 311 | kind -1 | list 0/0/0 [] | checked [] | name \"ab\" 2"},
        KeyCase{"LetterOnAButtonIsAMnemonic", IDCANCEL, {Char(L's')},
                "focus 315 | kind -1 | list 0/0/0 [] | checked [315] | name \"ab\" 0"},
        KeyCase{"ArrowsOnARadioButtonMoveInItsGroup", IDC_FAST, {Code(KEY_RIGHT), Code(KEY_LEFT), Code(KEY_UP)},
                "focus 315 | kind -1 | list 0/0/0 [] | checked [315] | name \"ab\" 0"},
        KeyCase{"ClosedDropDownListChoosesWithTheArrows", IDC_KIND, {Code(KEY_DOWN), Code(KEY_END), Code(KEY_LEFT)},
                "focus 311 | kind 1 | list 0/0/0 [] | checked [] | name \"ab\" 0"},
        KeyCase{"AltDownOpensTheListAtItsSelection", IDC_KIND, {Code(KEY_END), Code(KEY_DOWN, true)},
                "focus 311 | kind 2 open 2/0 | list 0/0/0 [] | checked [] | name \"ab\" 0"},
        KeyCase{"OpenListMovesItsHighlightAndEnterChooses", IDC_KIND, {Char(L' '), Code(KEY_DOWN), Code(KEY_DOWN), Char(L'\r')},
                "focus 311 | kind 2 | list 0/0/0 [] | checked [] | name \"ab\" 0"},
        KeyCase{"EscClosesTheOpenListAndNotTheDialog", IDC_KIND, {Char(L' '), Code(KEY_END), Char(27)},
                "focus 311 | kind -1 | list 0/0/0 [] | checked [] | name \"ab\" 0"},
        KeyCase{"ALetterInTheOpenListGoesToTheNextEntryWithIt", IDC_KIND, {Code(KEY_F(4)), Char(L'g')},
                "focus 311 | kind -1 open 2/0 | list 0/0/0 [] | checked [] | name \"ab\" 0"},
        KeyCase{"ListCaretScrollsTheListToStayInSight", IDC_FOLDERS, {Code(KEY_DOWN), Code(KEY_DOWN), Code(KEY_DOWN), Char(L' ')},
                "focus 312 | kind -1 | list 3/1/0 [3] | checked [] | name \"ab\" 0"},
        KeyCase{"ListPagesAndEnds", IDC_FOLDERS, {Code(KEY_NPAGE), Code(KEY_END), Code(KEY_PPAGE), Code(KEY_HOME), Code(KEY_NPAGE)},
                "focus 312 | kind -1 | list 3/1/0 [] | checked [] | name \"ab\" 0"},
        KeyCase{"ListScrollsSidewaysByOneStepAndNoFurtherThanItsStart", IDC_FOLDERS,
                {Code(KEY_RIGHT), Code(KEY_RIGHT), Code(KEY_LEFT), Code(KEY_LEFT), Code(KEY_LEFT)},
                "focus 312 | kind -1 | list 0/0/0 [] | checked [] | name \"ab\" 0"},
        KeyCase{"RightScrollsTheListSideways", IDC_FOLDERS, {Code(KEY_RIGHT), Code(KEY_RIGHT)},
                "focus 312 | kind -1 | list 0/0/6 [] | checked [] | name \"ab\" 0"},
        KeyCase{"WheelScrollsTheListByOneStepAndTakesTheCaret", IDC_NAME, {Pointer{IDC_FOLDERS, 1}, Pointer{IDC_FOLDERS, 1}},
                "focus 310 | kind -1 | list 6/6/0 [] | checked [] | name \"ab\" 2"},
        KeyCase{"ClickOnAListEntrySelectsIt", IDC_NAME, {Pointer{IDC_FOLDERS}},
                "focus 312 | kind -1 | list 0/0/0 [0] | checked [] | name \"ab\" 0"},
        KeyCase{"ClickOnARadioButtonChecksIt", IDC_FOLDERS, {Pointer{IDC_SAFE}},
                "focus 315 | kind -1 | list 0/0/0 [] | checked [315] | name \"ab\" 0"},
        KeyCase{"ClickOnAnEditBoxPutsItsCaretUnderThePointer", IDC_FOLDERS, {Pointer{IDC_NAME}},
                "focus 310 | kind -1 | list 0/0/0 [] | checked [] | name \"ab\" 0"},
        KeyCase{"ClickOnTheDropDownListOpensIt", IDC_NAME, {Pointer{IDC_KIND}},
                "focus 311 | kind -1 open 0/0 | list 0/0/0 [] | checked [] | name \"ab\" 0"}),
    [](const auto& info) { return std::string(info.param.name); });

using DialogKeysEnd = wintest::LiveDialogTest;

TEST_F(DialogKeysEnd, EscAndEnterAreTheDialogsCancelAndDefaultButton) {
    // A single key needs no state from an earlier one, so each press starts with a fresh
    // DialogState. What is checked is the result Run() returns, the id the dialog ended with.
    auto press = [](HWND dialog, Key key) {
        DialogState state;
        talterm::HandleDialogKey(*talwin::view::Dialog(dialog), state, key);
    };
    EXPECT_EQ(Run(DLG_EVERY_CONTROL, [&](HWND dialog) { press(dialog, Char(27)); }), IDCANCEL);
    EXPECT_EQ(Run(DLG_EVERY_CONTROL, [&](HWND dialog) {
                  // Enabled first, so that Enter finds a default button it can press.
                  EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
                  press(dialog, Code(KEY_ENTER));
              }),
              IDOK);
    EXPECT_EQ(Run(DLG_EVERY_CONTROL, [&](HWND dialog) {
                  ASSERT_TRUE(talwin::user::Focus(GetDlgItem(dialog, IDCANCEL)));
                  // OK is enabled here as well, so both buttons could answer; IDCANCEL then shows
                  // that the focus decides and not the default button.
                  EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
                  press(dialog, Char(L'\r'));
              }),
              IDCANCEL)
        << "Enter presses the focused push button";
}

}  // namespace
