/* The ConfigDSN entry, the library's entry point and the globals of one ConfigDSN call. */
#ifndef TALSETUP_CONFIG_DSN_H
#define TALSETUP_CONFIG_DSN_H

#include <windows.h>
#include <odbcinst.h>

#include "core/attributes.h"

#define ENGINE_SESSION_NONE (-1)

extern HINSTANCE ghInstance;
extern LPCSTR gszDriver;
extern BOOL gfNewDSN;
extern char gszOriginalDSN[ATTR_VALUE_SIZE];
extern SHORT gnEngineKind;
extern LONG ghEngineSession;

/* Shows the system cursor of this id, when there is one (the wait and arrow cursors around
 * engine work). */
void ShowCursorById(LPCSTR lpszCursor);

extern "C" BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved);

#endif
