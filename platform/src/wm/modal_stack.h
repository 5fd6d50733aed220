// The modal dialogs now running, the first opened first: the last one takes the user's input.
#pragma once

#include <windows.h>

#include <vector>

namespace talwin::wm {

const std::vector<HWND>& ModalDialogs();
void PushModalDialog(HWND dialog);
void PopModalDialog(HWND dialog);

}  // namespace talwin::wm
