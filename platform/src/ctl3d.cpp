// CTL3D32's calls. The three-dimensional look of dialogs is the front end's own drawing here,
// so the calls only do what a dialog relies on (the default handling of the frame messages)
// and are reported to the front end, which may show or record them.
#include <windows.h>

#include <talwin/frontend.h>

#include "wm/registry.h"

#include <string_view>

namespace {

void Report(std::string_view call) {
    if (talwin::FrontEnd* frontEnd = talwin::CurrentFrontEnd()) frontEnd->Ctl3dCalled(call);
}

}  // namespace

extern "C" BOOL WINAPI Ctl3dRegister(HINSTANCE) {
    Report("Ctl3dRegister");
    return TRUE;
}

extern "C" BOOL WINAPI Ctl3dUnregister(HINSTANCE) {
    Report("Ctl3dUnregister");
    return TRUE;
}

// The frame messages as the window's default handling answers them: WM_SETTEXT sets the text
// (a dialog procedure that hands it here has taken it from the dialog's own handling),
// WM_NCACTIVATE lets the change of activation happen, WM_NCPAINT paints nothing.
extern "C" BOOL WINAPI Ctl3dDlgFramePaint(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    Report("Ctl3dDlgFramePaint");
    auto window = talwin::wm::FindWindow(hWnd);
    if (!window) return FALSE;
    switch (uMsg) {
    case WM_SETTEXT:
        return window->DefaultProcedure(uMsg, wParam, lParam) != 0 ? TRUE : FALSE;
    case WM_NCACTIVATE:
        return TRUE;
    default:
        return FALSE;
    }
}

extern "C" BOOL WINAPI Ctl3dColorChange(void) {
    Report("Ctl3dColorChange");
    return TRUE;
}
