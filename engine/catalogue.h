/* Requests on the engine's catalogue of named databases. Each returns a 16-bit engine status:
 * 0 success, 222 when memory for the request cannot be had, else the engine's own status. */
#ifndef TALSETUP_CATALOGUE_H
#define TALSETUP_CATALOGUE_H

#include <windows.h>

#define STATUS_NO_MEMORY 222
#define STATUS_LIST_TRUNCATED 2300
#define DATABASE_NAME_SLOT 20

#pragma pack(push, 1)
typedef struct tagNamedDatabaseFlags {
    BYTE bound;
    BYTE integrityEnforced;
    BYTE createDictionary;
    BYTE securityPolicy;
    BYTE reserved[6];
} NamedDatabaseFlags;
#pragma pack(pop)

extern NamedDatabaseFlags gDatabaseFlags;

WORD GetNamedDatabaseCount(LONG hEngine, WORD wKind, DWORD *pdwCount);
WORD GetNamedDatabaseList(LONG hEngine, WORD wKind, DWORD *pdwLength, LPSTR lpNames);
WORD GetNamedDatabaseInfo(LONG hEngine, WORD wKind, LPSTR lpName, NamedDatabaseFlags *pFlags,
                          DWORD *pdwDictionaryLength, LPSTR lpDictionary, DWORD *pdwDataLength,
                          LPSTR lpDataLocations);
WORD CreateNamedDatabase(LONG hEngine, WORD wKind, LPCSTR lpName, NamedDatabaseFlags *pFlags,
                         DWORD dwDictionaryLength, LPCSTR lpDictionary, DWORD dwDataLength,
                         LPCSTR lpDataLocations);
WORD TransferNamedDatabaseRecord(WORD wInfo, LONG hEngine, WORD wKind, LPSTR lpName,
                                 NamedDatabaseFlags *pFlags, DWORD *pdwDictionaryLength,
                                 LPSTR lpDictionary, DWORD *pdwDataLength, LPSTR lpDataLocations);

#endif
