// What a front end calls to act as the user on the window manager's windows. Each call does
// what the user's gesture does on Win32: it changes the control's state as the control's own
// behaviour says and sends the notifications (WM_COMMAND with EN_CHANGE, BN_CLICKED,
// CBN_SELCHANGE, LBN_SELCHANGE; EN_KILLFOCUS when the focus leaves an edit box) to the dialog,
// synchronously. A call on a disabled or hidden control, on a control of a dialog that takes no
// input (one under another modal dialog), or on a window that is not a control of the given
// kind, does nothing and returns false. A gesture of the pointer (Click, Choose, ToggleItem)
// gives the control the focus first, as a click does.
#pragma once

#include <windows.h>

#include <string_view>

namespace talwin::user {

bool Focus(HWND control);
// Types `text` at the end of an edit box's text; typing stops at the box's text limit.
bool Type(HWND edit, std::string_view text);
// Replaces an edit box's whole text as a user editing it would (the limit cuts what is typed),
// with one EN_CHANGE when the text changed.
bool EditText(HWND edit, std::string_view text);
// A push button, check box or radio button (auto check boxes toggle, auto radio buttons check
// themselves and clear the others of their group).
bool Click(HWND button);
// Selects entry `index` of a drop-down list, as chosen by the user.
bool Choose(HWND comboBox, int index);
// Toggles the selection of entry `index` of a multiple-selection list box (selects it in a
// single-selection one).
bool ToggleItem(HWND listBox, int index);
// The keyboard's Enter (the default push button) and Esc (IDCANCEL) on a dialog.
bool PressEnter(HWND dialog);
bool PressEscape(HWND dialog);
// Alt+key: the next control after the focus whose "&" mnemonic is `key`. A button is clicked;
// a label or group box sends the focus on as the current front end's LabelMnemonicRule says
// (talwin/frontend.h).
bool PressMnemonic(HWND dialog, char key);
// F1 on a dialog: WM_HELP to it.
bool PressHelp(HWND dialog);
// Tab (Shift+Tab backwards): the focus to the next control in tab order, wrapping round. The
// order holds the visible, enabled controls with WS_TABSTOP and, of a run of radio buttons
// none of which is a tab stop, the checked one (else the first), so that every group is
// reached. From a control outside the order, Tab goes on from its place in the template.
bool PressTab(HWND dialog, bool backwards = false);
// An arrow key (Up or Left: backwards) where the focused control leaves the arrows to the
// dialog (its WM_GETDLGCODE has no DLGC_WANTARROWS): on a radio button, the next usable one of
// its group takes the focus and is clicked; on a push button or check box, the focus moves as
// Tab does. False for the controls that keep the arrows (an edit box, list or drop-down list).
bool PressArrow(HWND dialog, bool backwards);

}  // namespace talwin::user
