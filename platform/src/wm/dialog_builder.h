// Making a dialog and its controls from a template.
#pragma once

#include "dialog_window.h"

#include <talwin/resources.h>

#include <memory>

// The window manager's own types stay inside libtalwin32.so.
#pragma GCC visibility push(hidden)

namespace talwin::wm {

// The dialog, owned by `owner` and placed as its template says (relative to the owner's
// client area, or centred on the screen under DS_CENTER, and kept on the screen), with every
// control of the template; not yet initialised or shown.
std::shared_ptr<DialogWindow> BuildDialog(const DialogResource& dialogTemplate, HWND owner, DLGPROC procedure);

// The first control, in tab order, that takes the focus with Tab: visible, enabled, WS_TABSTOP.
HWND FirstTabStop(const Window& dialog);

}  // namespace talwin::wm

#pragma GCC visibility pop
