#include "dialogs/add_dialog.h"

/* Not built yet: the dialog cannot be created without its template. */
INT_PTR CALLBACK AddDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    (void)hDlg;
    (void)uMsg;
    (void)wParam;
    (void)lParam;
    return FALSE;
}

BOOL BrowseForLocation(HWND hDlg, WPARAM wParam)
{
    (void)hDlg;
    (void)wParam;
    return FALSE;
}
