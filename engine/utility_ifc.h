/* The engine's utility library as the setup library calls it. Every call goes through a
 * forwarding function of the same name (loader/utils_ifc.cpp) that binds the library on first
 * use; the low 16 bits of each result are the engine status, 0 for success.
 *
 * The engine handle passed is always ghEngineSession (-1) and the kind gnEngineKind (1 or 5).
 * DBUConnect and DBUDisconnect are imported with the others but never called, so they have no
 * forwarders. The buffers of the catalogue's info codes are laid out in engine/catalogue.h. */
#ifndef TALSETUP_UTILITY_IFC_H
#define TALSETUP_UTILITY_IFC_H

#include <windows.h>

/* Info codes of the named-database catalogue. */
#define DBU_INFO_CREATE_DATABASE 4113
#define DBU_INFO_DATABASE_COUNT 4115
#define DBU_INFO_DATABASE_RECORD 4116
#define DBU_INFO_DATABASE_NAMES 4117

typedef DWORD(WINAPI *PFN_DBUGetInfo)(LONG hEngine, WORD wKind, WORD wInfo, DWORD cbIn, LPVOID pIn,
                                      DWORD cbOut, LPVOID pOut);
typedef DWORD(WINAPI *PFN_DBUSetInfo)(LONG hEngine, WORD wKind, WORD wInfo, DWORD cbData, LPVOID pData);
typedef DWORD(WINAPI *PFN_DBUGetVersion)(LONG hEngine, WORD wKind, WORD wCode, DWORD cbData, LPVOID pData);
typedef DWORD(WINAPI *PFN_DBUConnect)(LONG hEngine, WORD wKind, LPVOID pTarget, LPVOID pSession);
typedef DWORD(WINAPI *PFN_DBUDisconnect)(LONG hSession);
typedef DWORD(WINAPI *PFN_DBUStart)(LPVOID pCell);
typedef DWORD(WINAPI *PFN_DBUStop)(LPVOID pCell);

DWORD WINAPI DBUGetInfo(LONG hEngine, WORD wKind, WORD wInfo, DWORD cbIn, LPVOID pIn, DWORD cbOut,
                        LPVOID pOut);
DWORD WINAPI DBUSetInfo(LONG hEngine, WORD wKind, WORD wInfo, DWORD cbData, LPVOID pData);
DWORD WINAPI DBUGetVersion(LONG hEngine, WORD wKind, WORD wCode, DWORD cbData, LPVOID pData);
DWORD WINAPI DBUStart(LPVOID pCell);
DWORD WINAPI DBUStop(LPVOID pCell);

#endif
