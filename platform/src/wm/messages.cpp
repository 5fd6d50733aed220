#include "messages.h"

#include "registry.h"

namespace talwin::wm {

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The reference keeps the window's object while its procedure runs, even when the
    // procedure destroys the window.
    auto target = FindWindow(window);
    if (!target) return 0;
    return target->Procedure(message, wParam, lParam);
}

void Notify(const Window& control, WORD code) {
    if (!control.Alive() || control.parent == nullptr) return;
    Send(control.parent, WM_COMMAND, MAKEWPARAM(control.id, code), reinterpret_cast<LPARAM>(control.Handle()));
}

}  // namespace talwin::wm
