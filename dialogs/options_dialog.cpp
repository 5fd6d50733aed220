#include "dialogs/options_dialog.h"

/* Not built yet. */
INT_PTR CALLBACK OptionsDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    (void)hDlg;
    (void)uMsg;
    (void)wParam;
    (void)lParam;
    return FALSE;
}
