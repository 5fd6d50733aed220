// The dialog manager: the keyboard's rules on a dialog's controls, the same for every front
// end. Which control Tab and Shift+Tab go to, which radio buttons form a group, which control
// an "&" mnemonic belongs to and where a label's mnemonic sends the focus, which button Enter
// presses, and which keys each control keeps for itself (WM_GETDLGCODE).
#pragma once

#include "dialog_window.h"

#include <talwin/frontend.h>

#include <vector>

// The window manager's own types stay inside libtalwin32.so.
#pragma GCC visibility push(hidden)

namespace talwin::wm {

// The control's answer to WM_GETDLGCODE (DLGC_*); 0 for a window that is no control.
UINT DialogCode(HWND control);
// A control that can have the focus: anything but a label or a group box.
bool TakesFocus(const Window& control);

// The controls Tab visits, in template order: the usable tab stops, and in a run of radio
// buttons none of which is a tab stop, the checked one (else the first usable one), so that
// the keyboard reaches every group.
std::vector<HWND> TabOrder(const DialogWindow& dialog);
// The next stop of the tab order after `from` (before it, backwards), wrapping round. From a
// control outside the order (a label, or a radio button reached by its mnemonic) it goes on
// from the control's place in the template. Null when nothing can take the focus.
HWND NextTabStop(const DialogWindow& dialog, HWND from, bool backwards);
// The usable radio buttons of `radio`'s group, in template order.
std::vector<HWND> RadioGroupOf(const DialogWindow& dialog, HWND radio);

// The push button Enter presses: the focused push button, else the dialog's default push
// button, whether or not it can be pressed now; null when there is neither.
HWND EnterButton(const DialogWindow& dialog);

// The next visible, enabled control after the focus (wrapping) whose text has the "&"
// mnemonic `key` (any case); null when there is none.
HWND MnemonicOwner(const DialogWindow& dialog, char key);
// Where a label's (or group box's) mnemonic sends the focus under `rule`; null when no
// control can take it.
HWND LabelTarget(const DialogWindow& dialog, HWND label, LabelMnemonics rule);

}  // namespace talwin::wm

#pragma GCC visibility pop
