// What a key or a click does on the dialog that takes input, carried out through the window
// manager's user-input calls (talwin/user_input.h): Tab and Shift+Tab in template order, the
// arrows in groups and lists, Space, Enter, Esc, "&" mnemonics, F1, typing in edit boxes, and
// the mouse.
#pragma once

#include "dialog_state.h"
#include "terminal_screen.h"

namespace talterm {

void HandleDialogKey(const talwin::view::DialogView& dialog, DialogState& state, const Key& key);

}  // namespace talterm
