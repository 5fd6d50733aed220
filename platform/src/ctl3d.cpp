// The three-dimensional look of dialogs is the window manager's own drawing here, so
// registering a module for it has nothing to do.
#include <windows.h>

extern "C" BOOL WINAPI Ctl3dRegister(HINSTANCE) { return TRUE; }
extern "C" BOOL WINAPI Ctl3dUnregister(HINSTANCE) { return TRUE; }
