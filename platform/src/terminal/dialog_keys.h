// What a key or a click does on the dialog that takes input, carried out through the window
// manager's user-input calls (talwin/user_input.h): Tab and Shift+Tab in template order, the
// arrows in groups and lists, Space, Enter, Esc, "&" mnemonics, F1, typing in edit boxes, and
// the mouse.
#pragma once

#include "dialog_state.h"
#include "terminal_screen.h"

namespace talterm {

void HandleDialogKey(const talwin::view::DialogView& dialog, DialogState& state, const Key& key);

// The controls that Tab visits, in template order: the enabled, visible tab stops, and in a run
// of radio buttons none of which is a tab stop, the checked one (else the first), so that the
// keyboard reaches every group.
std::vector<HWND> TabOrder(const talwin::view::DialogView& dialog);

}  // namespace talterm
