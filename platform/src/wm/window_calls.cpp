// The USER32 calls on windows: making and destroying them, their tree, rectangles, state,
// text and messages. A handle this layer did not make fails with ERROR_INVALID_WINDOW_HANDLE
// and is never looked into.
#include <windows.h>

#include "changes.h"
#include "controls.h"
#include "dialog_window.h"
#include "focus.h"
#include "geometry.h"
#include "messages.h"
#include "registry.h"
#include "window_tree.h"

#include <talwin/text.h>

namespace {

using namespace talwin::wm;

std::shared_ptr<Window> Existing(HWND handle) {
    // The shared_ptr keeps the window object in memory for as long as the caller works on it; on
    // failure the error is set here, so callers just return.
    auto window = FindWindow(handle);
    if (!window) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

int Dimension(int value, LONG fallback) { return value == CW_USEDEFAULT ? static_cast<int>(fallback) : value; }

}  // namespace

extern "C" HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X,
                                       int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE,
                                       LPVOID) {
    // A class given as an atom is a small number in the pointer, not an address, so it must be
    // refused before MakeWindowOfClass reads it as a string.
    if (lpClassName == nullptr || IS_INTRESOURCE(lpClassName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::shared_ptr<Window> parent;
    if (hWndParent != nullptr && !(parent = Existing(hWndParent))) return nullptr;
    if ((dwStyle & WS_CHILD) != 0 && !parent) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto window = MakeWindowOfClass(lpClassName);
    window->style = dwStyle;
    window->exStyle = dwExStyle;
    // Stored directly, since the window has no handle yet to send WM_SETTEXT to.
    window->StoreText(lpWindowName != nullptr ? lpWindowName : "");
    RECT screen = Desktop().rect;
    int x = X == CW_USEDEFAULT ? 0 : X;
    int y = Y == CW_USEDEFAULT ? 0 : Y;
    // A default size is the desktop's whole extent, not what is left of it: on a desktop 80 wide,
    // X 10 with CW_USEDEFAULT as width gives left 10 and right 90.
    window->rect = RECT{x, y, x + Dimension(nWidth, screen.right - screen.left), y + Dimension(nHeight, screen.bottom - screen.top)};
    if ((dwStyle & WS_CHILD) != 0) {
        // For a child window hMenu carries the control id instead of a menu.
        window->id = static_cast<int>(reinterpret_cast<INT_PTR>(hMenu));
        return AttachChild(window, *parent);
    }
    // Without WS_CHILD the given parent becomes the owner, so DestroyWindowTree takes this window
    // down with it.
    return AttachTopLevel(window, parent ? parent->Handle() : nullptr);
}

extern "C" BOOL WINAPI DestroyWindow(HWND hWnd) {
    auto window = Existing(hWnd);
    if (!window) return FALSE;
    // The handle was found just above, so a refusal here means the desktop.
    if (!DestroyWindowTree(hWnd)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

extern "C" BOOL WINAPI IsWindow(HWND hWnd) { return FindWindow(hWnd) ? TRUE : FALSE; }

extern "C" HWND WINAPI GetParent(HWND hWnd) {
    auto window = Existing(hWnd);
    if (!window) return nullptr;
    // A child's parent; a top-level window's owner (the desktop for a dialog run for a
    // window of a caller's own).
    return window->IsChild() ? window->parent : window->owner;
}

extern "C" HWND WINAPI GetDesktopWindow(void) { return DesktopHandle(); }

extern "C" BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
    auto window = Existing(hWnd);
    if (!window || lpRect == nullptr) {
        // Only for a window that exists: otherwise the error Existing has set would be
        // overwritten.
        if (window) SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpRect = ScreenRect(*window);
    return TRUE;
}

extern "C" BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL) {
    auto window = Existing(hWnd);
    if (!window) return FALSE;
    // The desktop's rectangle is what CreateWindowExA takes default sizes from, so callers may not
    // change it.
    if (window->Kind() == WindowKind::Desktop) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A child's place is in its parent's client area, a top-level window's on the screen.
    window->rect = RECT{X, Y, X + nWidth, Y + nHeight};
    NoteChange();
    return TRUE;
}

extern "C" BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
    auto window = Existing(hWnd);
    if (!window) return FALSE;
    bool wasDisabled = !window->Enabled();
    bool enable = bEnable != FALSE;
    // The window is already as asked, so no change is noted and no WM_ENABLE sent. Either way the
    // result is whether it was disabled before.
    if (enable == !wasDisabled) return wasDisabled ? TRUE : FALSE;
    if (enable) {
        window->style &= ~static_cast<DWORD>(WS_DISABLED);
    } else {
        window->style |= WS_DISABLED;
        // A disabled window takes no keyboard input: it loses the focus it had.
        HWND focus = FocusedWindow();
        if (focus != nullptr && IsWithin(focus, hWnd)) MoveFocus(nullptr);
    }
    NoteChange();
    // Sent last, so that the receiver sees the new style and focus; whatever it does to the
    // window, the result rests only on wasDisabled.
    Send(hWnd, WM_ENABLE, enable ? TRUE : FALSE);
    return wasDisabled ? TRUE : FALSE;
}

extern "C" BOOL WINAPI IsWindowEnabled(HWND hWnd) {
    auto window = Existing(hWnd);
    return window && window->Enabled() ? TRUE : FALSE;
}

namespace {

// Where a window keeps the value of a SetWindowLongA (or SetWindowLongPtrA) index; null for an
// index it has not. The slots are pointer-sized: SetWindowLongA stores and reads 32 bits of them.
LONG_PTR* ValueSlot(Window& window, int index) {
    // The DWL_ indexes exist for dialogs alone: on a control DWL_MSGRESULT finds no slot, and the
    // caller reports ERROR_INVALID_INDEX.
    if (auto* dialog = dynamic_cast<DialogWindow*>(&window)) {
        if (index == DWL_MSGRESULT) return &dialog->messageResult;
        if (index == DWL_USER) return &dialog->user;
    }
    if (index == GWL_USERDATA) return &window.userData;
    return nullptr;
}

// Returns the value replaced. Since that may rightly be 0, the last error is cleared on success,
// so that a caller can tell 0 from a failure.
LONG_PTR SetWindowValue(HWND hWnd, int nIndex, LONG_PTR value) {
    auto window = Existing(hWnd);
    if (!window) return 0;
    LONG_PTR previous = 0;
    switch (nIndex) {
    case GWL_STYLE:
        previous = static_cast<LONG_PTR>(window->style);
        window->style = static_cast<DWORD>(value);
        break;
    case GWL_EXSTYLE:
        previous = static_cast<LONG_PTR>(window->exStyle);
        window->exStyle = static_cast<DWORD>(value);
        break;
    case GWL_ID:
        previous = window->id;
        window->id = static_cast<int>(value);
        break;
    default:
        LONG_PTR* slot = ValueSlot(*window, nIndex);
        if (slot == nullptr) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        previous = *slot;
        *slot = value;
        // A value that is not shown changes nothing a front end draws.
        SetLastError(ERROR_SUCCESS);
        return previous;
    }
    NoteChange();
    SetLastError(ERROR_SUCCESS);
    return previous;
}

// Unlike SetWindowValue this leaves the last error alone on success, so a caller must clear it
// beforehand to tell a stored 0 from a failure.
LONG_PTR GetWindowValue(HWND hWnd, int nIndex) {
    auto window = Existing(hWnd);
    if (!window) return 0;
    switch (nIndex) {
    case GWL_STYLE: return static_cast<LONG_PTR>(window->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(window->exStyle);
    case GWL_ID: return window->id;
    default:
        if (LONG_PTR* slot = ValueSlot(*window, nIndex)) return *slot;
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

}  // namespace

extern "C" LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong) {
    // A LONG widens with its sign, so -1 is stored as -1 in the pointer-sized slot; the previous
    // value is cut to 32 bits on return.
    return static_cast<LONG>(SetWindowValue(hWnd, nIndex, dwNewLong));
}

extern "C" LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex) {
    return static_cast<LONG>(GetWindowValue(hWnd, nIndex));
}

extern "C" LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    return SetWindowValue(hWnd, nIndex, dwNewLong);
}

extern "C" LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex) { return GetWindowValue(hWnd, nIndex); }

extern "C" HWND WINAPI SetFocus(HWND hWnd) {
    if (hWnd == nullptr) return MoveFocus(nullptr);
    auto window = Existing(hWnd);
    if (!window) return nullptr;
    // The desktop is refused without an error, and the focus stays where it is.
    if (window->Kind() == WindowKind::Desktop) return nullptr;
    return MoveFocus(hWnd);
}

extern "C" HWND WINAPI GetFocus(void) { return FocusedWindow(); }

extern "C" int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
    // Done before the handle is checked, so that a caller who ignores the result reads an empty
    // string after a failure.
    if (lpString != nullptr && nMaxCount > 0) *lpString = '\0';
    if (!Existing(hWnd) || lpString == nullptr || nMaxCount <= 0) return 0;
    return static_cast<int>(Send(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

extern "C" BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString) {
    if (!Existing(hWnd)) return FALSE;
    // A window may answer with a negative code such as CB_ERR (-1), which must not turn into TRUE.
    return Send(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) > 0 ? TRUE : FALSE;
}

extern "C" LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (!Existing(hWnd)) return 0;
    return Send(hWnd, Msg, wParam, lParam);
}
