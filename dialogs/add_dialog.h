/* The Add data file location dialog and the folder browser both location boxes use. */
#ifndef TALSETUP_ADD_DIALOG_H
#define TALSETUP_ADD_DIALOG_H

#include <windows.h>

extern "C" INT_PTR CALLBACK AddDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL BrowseForLocation(HWND hDlg, WPARAM wParam);

#endif
