// The registry of the windows this layer made. A handle is a number the registry hands out,
// never an address, and is never used twice in a process: a handle that is not in the registry
// (one a caller made up, or of a window since destroyed) is never dereferenced.
#pragma once

#include "window.h"

#include <memory>

// The window manager's own types stay inside libtalwin32.so.
#pragma GCC visibility push(hidden)

namespace talwin::wm {

class WindowRegistry {
public:
    static HWND Adopt(std::shared_ptr<Window> window);
    static void Forget(Window& window);
    static std::shared_ptr<Window> Find(HWND handle);
};

inline std::shared_ptr<Window> FindWindow(HWND handle) { return WindowRegistry::Find(handle); }

template <class T>
std::shared_ptr<T> FindWindowAs(HWND handle) {
    return std::dynamic_pointer_cast<T>(WindowRegistry::Find(handle));
}

// The desktop window, made on first use; its rectangle is the current front end's screen.
Window& Desktop();
HWND DesktopHandle();

// The top-level window a window belongs to (itself when it is one).
std::shared_ptr<Window> TopLevelOf(HWND handle);

}  // namespace talwin::wm

#pragma GCC visibility pop
