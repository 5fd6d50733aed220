#include "dialogs/setup_dialog.h"

BOOL gfDatabaseCreated = FALSE;

/* Not built yet: the dialog's template comes with the window manager. */
INT_PTR CALLBACK SetupDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    (void)hDlg;
    (void)uMsg;
    (void)wParam;
    (void)lParam;
    return FALSE;
}
