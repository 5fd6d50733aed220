/* The DSN Setup dialog. */
#ifndef TALSETUP_SETUP_DIALOG_H
#define TALSETUP_SETUP_DIALOG_H

#include <windows.h>

INT_PTR CALLBACK SetupDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

#endif
