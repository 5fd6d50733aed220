/* CTL3D32.dll, the three-dimensional look of dialogs: the four calls the setup library makes.
 * No Windows that users run ships CTL3D32 (and no 64-bit one was ever made), so the calls are
 * not imported: support/ctl3d.cpp binds them at run time from the system folder, and where the
 * DLL is absent they do nothing and the system draws the dialogs. */
#ifndef TALSETUP_WINDOWS_CTL3D_H
#define TALSETUP_WINDOWS_CTL3D_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

BOOL WINAPI Ctl3dRegister(HINSTANCE hInstance);
BOOL WINAPI Ctl3dUnregister(HINSTANCE hInstance);
BOOL WINAPI Ctl3dDlgFramePaint(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL WINAPI Ctl3dColorChange(void);

#ifdef __cplusplus
}
#endif

#endif
