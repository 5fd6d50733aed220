// A dialog: a window whose messages go to the library's dialog procedure first; what the
// procedure leaves (returns FALSE for) gets the dialog's default handling.
#pragma once

#include "window.h"

#include <talwin/frontend.h>

// The window manager's own types stay inside libtalwin32.so.
#pragma GCC visibility push(hidden)

namespace talwin::wm {

class DialogWindow : public Window {
public:
    DialogWindow() : Window(WindowKind::Dialog) { className = "#32770"; }
    LRESULT Procedure(UINT message, WPARAM wParam, LPARAM lParam) override;

    DLGPROC procedure = nullptr;
    LONG_PTR messageResult = 0;  // DWL_MSGRESULT, DWLP_MSGRESULT
    LONG_PTR user = 0;           // DWL_USER
    int templateId = 0;
    bool extendedTemplate = false;
    HWND savedFocus = nullptr;  // the control that last had the focus, for when the dialog is active again
    bool ended = false;         // EndDialog was called
    INT_PTR result = 0;

private:
    LRESULT DefaultDialogProcedure(UINT message, WPARAM wParam, LPARAM lParam);
};

}  // namespace talwin::wm

#pragma GCC visibility pop
