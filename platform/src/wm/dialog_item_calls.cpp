// The USER32 calls on the controls of a dialog, by control id.
#include <windows.h>

#include "messages.h"
#include "registry.h"

namespace {

using namespace talwin::wm;

}  // namespace

extern "C" HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
    auto dialog = FindWindow(hDlg);
    if (!dialog) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Direct children only, in list order: of two controls with the same id, the first is found.
    for (HWND child : dialog->children)
        if (auto control = FindWindow(child); control && control->id == nIDDlgItem) return child;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

extern "C" int WINAPI GetDlgCtrlID(HWND hWnd) {
    auto window = FindWindow(hWnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // The id is a control's, so a top-level window is refused with its own error.
    if (!window->IsChild()) {
        SetLastError(ERROR_NOT_CHILD_WINDOW);
        return 0;
    }
    return window->id;
}

// 0 is also what a found control may answer. For a missing one GetDlgItem has set the last error.
extern "C" LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(hDlg, nIDDlgItem);
    return control != nullptr ? Send(control, Msg, wParam, lParam) : 0;
}

extern "C" UINT WINAPI GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax) {
    // Emptied before the lookup, so that a missing control leaves an empty string and not the
    // buffer's old content. With cchMax 0 there is no room even for the terminator.
    if (lpString != nullptr && cchMax > 0) *lpString = '\0';
    HWND control = GetDlgItem(hDlg, nIDDlgItem);
    if (control == nullptr) return 0;
    return static_cast<UINT>(GetWindowTextA(control, lpString, cchMax));
}

extern "C" BOOL WINAPI SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString) {
    HWND control = GetDlgItem(hDlg, nIDDlgItem);
    return control != nullptr ? SetWindowTextA(control, lpString) : FALSE;
}

// TRUE says that the control was found; its answer to BM_SETCHECK is dropped.
extern "C" BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
    HWND control = GetDlgItem(hDlg, nIDButton);
    if (control == nullptr) return FALSE;
    Send(control, BM_SETCHECK, uCheck);
    return TRUE;
}

// A missing control gives 0, the same value as BST_UNCHECKED.
extern "C" UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton) {
    HWND control = GetDlgItem(hDlg, nIDButton);
    return control != nullptr ? static_cast<UINT>(Send(control, BM_GETCHECK)) : 0;
}
