/* The Create Database dialog. */
#ifndef TALSETUP_CREATE_DIALOG_H
#define TALSETUP_CREATE_DIALOG_H

#include <windows.h>

extern "C" INT_PTR CALLBACK CreateDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

#endif
