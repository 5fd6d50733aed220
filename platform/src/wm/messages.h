// Sending messages between the windows of the window manager.
#pragma once

#include "window.h"

// The window manager's own types stay inside libtalwin32.so.
#pragma GCC visibility push(hidden)

namespace talwin::wm {

// SendMessageA for a window of ours: its procedure, synchronously. 0 for any other handle.
LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// A control tells its parent dialog: WM_COMMAND with MAKEWPARAM(id, code) and its handle.
void Notify(const Window& control, WORD code);

}  // namespace talwin::wm

#pragma GCC visibility pop
