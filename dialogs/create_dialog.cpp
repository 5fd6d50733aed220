#include "dialogs/create_dialog.h"

/* Not built yet: the dialog cannot be created without its template. */
INT_PTR CALLBACK CreateDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    (void)hDlg;
    (void)uMsg;
    (void)wParam;
    (void)lParam;
    return FALSE;
}
