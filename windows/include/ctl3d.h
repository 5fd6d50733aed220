/* CTL3D32.dll, the three-dimensional look of dialogs: the four calls the setup library makes.
 * The system's headers have no declarations of them; the import library is made from
 * ctl3d32.def beside this folder. */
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
