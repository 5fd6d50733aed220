// Modal dialog boxes. The window manager that runs dialog templates comes with the dialogs;
// until then no template can be created, which callers see as Win32 reports it: -1 and
// ERROR_RESOURCE_NAME_NOT_FOUND.
#include <windows.h>

extern "C" INT_PTR WINAPI DialogBoxParamA(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
}

extern "C" BOOL WINAPI EndDialog(HWND, INT_PTR) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
