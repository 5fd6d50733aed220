// The keyboard focus: one window at a time, or none.
#pragma once

#include "window.h"

// The window manager's own types stay inside libtalwin32.so.
#pragma GCC visibility push(hidden)

namespace talwin::wm {

HWND FocusedWindow();
// Moves the focus: WM_KILLFOCUS to the window that loses it, WM_SETFOCUS to the one that gets
// it. Returns the window that had it.
HWND MoveFocus(HWND to);
// Takes the focus away without messages, from a window that is being destroyed.
void DropFocusFrom(HWND window);
// True when `window` is `ancestor` or one of its descendants.
bool IsWithin(HWND window, HWND ancestor);

}  // namespace talwin::wm

#pragma GCC visibility pop
