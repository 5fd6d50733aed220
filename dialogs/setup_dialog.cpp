#include "dialogs/setup_dialog.h"

/* The dialog's template and controls come with the dialogs; until then the dialog cannot be
 * created, and an add or configure request with a parent window fails like any dialog that
 * cannot be created. */
INT_PTR CALLBACK SetupDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    (void)hDlg;
    (void)uMsg;
    (void)wParam;
    (void)lParam;
    return FALSE;
}
