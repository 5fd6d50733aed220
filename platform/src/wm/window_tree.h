// Putting windows into the tree and taking them out again.
#pragma once

#include "window.h"

#include <memory>

// The window manager's own types stay inside libtalwin32.so.
#pragma GCC visibility push(hidden)

namespace talwin::wm {

// Registers `child` and appends it to `parent`'s children (a control of a dialog, in tab order).
HWND AttachChild(const std::shared_ptr<Window>& child, Window& parent);
// Registers a top-level window owned by `owner` (null: none).
HWND AttachTopLevel(const std::shared_ptr<Window>& window, HWND owner);

// DestroyWindow: the windows it owns first, then WM_DESTROY to it and, after it, to each of
// its children; then every one of their handles is gone. False for the desktop.
bool DestroyWindowTree(HWND handle);

}  // namespace talwin::wm

#pragma GCC visibility pop
