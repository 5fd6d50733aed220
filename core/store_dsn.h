/* Validation and writing of the data source held in the attribute record. */
#ifndef TALSETUP_STORE_DSN_H
#define TALSETUP_STORE_DSN_H

#include <windows.h>

BOOL StoreDsn(HWND hwndOwner);
int CheckDsnName(LPCSTR lpszName);

#endif
