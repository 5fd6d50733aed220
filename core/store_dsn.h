/* Validation and writing of the data source held in the attribute record. */
#ifndef TALSETUP_STORE_DSN_H
#define TALSETUP_STORE_DSN_H

#include <windows.h>

BOOL StoreDsn(HWND hwndOwner);
int CheckDsnName(LPCSTR lpszName);

/* A name the installer would store as given: no control character, no blank at either end. */
BOOL IsStorableDsnName(LPCSTR lpszName);

/* Records that the DSN slot's value cannot be used and, with a window, shows message 1003. */
void ReportBadDsnName(HWND hwndOwner);

#endif
