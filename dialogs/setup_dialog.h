/* The DSN Setup dialog, and the small routines the dialogs share. */
#ifndef TALSETUP_SETUP_DIALOG_H
#define TALSETUP_SETUP_DIALOG_H

#include <windows.h>

/* Set by the Create Database dialog when it created a database; read and cleared here. */
extern BOOL gfDatabaseCreated;

extern "C" INT_PTR CALLBACK SetupDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
extern "C" INT_PTR CALLBACK HelpDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

void CenterDialog(HWND hDlg);
LPSTR TrimTrailingWhitespace(LPSTR lpszText, size_t cbSize);

#endif
