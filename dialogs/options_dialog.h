/* The Options dialog: open mode and translator of the data source being edited. */
#ifndef TALSETUP_OPTIONS_DIALOG_H
#define TALSETUP_OPTIONS_DIALOG_H

#include <windows.h>

extern "C" INT_PTR CALLBACK OptionsDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

#endif
