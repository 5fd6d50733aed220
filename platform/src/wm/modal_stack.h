// The modal dialogs now running, the first opened first: the last one takes the user's input.
#pragma once

#include <windows.h>

#include <vector>

// The window manager's own types stay inside libtalwin32.so.
#pragma GCC visibility push(hidden)

namespace talwin::wm {

const std::vector<HWND>& ModalDialogs();
void PushModalDialog(HWND dialog);
void PopModalDialog(HWND dialog);

}  // namespace talwin::wm

#pragma GCC visibility pop
