/* Requests on the engine's catalogue of named databases. Each returns a 16-bit engine status:
 * 0 success, 222 when memory for the request cannot be had (nothing is sent then), else the
 * engine's own status, unchanged.
 *
 * The buffers travel to the utility library little-endian, laid out as follows.
 *
 * Count cell (4115), 2 bytes: the engine kind going in, the number of named databases back.
 *
 * Names list (4117), L + 3 bytes, passed as both lengths:
 *   0      2   L: the room for names going in, the bytes of names returned coming back
 *   2      L   going in: the caller's first slot, then zeros; a name in the first slot asks
 *              for the names that follow it in the catalogue's order. Coming back: names,
 *              each in a slot of DATABASE_NAME_SLOT bytes filled up with NULs
 *   L + 2  1   spare byte
 * Status 2300 says that names were left out for want of room.
 *
 * Named-database record (4113 create, 4116 lookup), N + n1 + n2 + 23 bytes, where N is the
 * name's length, n1 the dictionary text's and n2 the data-locations text's:
 *   0           2       n2
 *   2           2       n1
 *   4           10      NamedDatabaseFlags
 *   14          2       N + 3
 *   16          N + 1   name, NUL
 *   N + 17      2       n2 + 3
 *   N + 19      n2 + 1  data file locations (";" between them), NUL-filled, NUL
 *   N + n2 + 20 2       n1 + 3
 *   N + n2 + 22 n1 + 1  dictionary location, NUL-filled, NUL
 */
#ifndef TALSETUP_CATALOGUE_H
#define TALSETUP_CATALOGUE_H

#include <windows.h>

#define STATUS_CATALOGUE_NO_MEMORY 222
#define STATUS_LIST_TRUNCATED 2300
/* Statuses of a create request that the Create Database dialog answers with a message of its own. */
#define STATUS_DICTIONARY_FILES_EXIST 290
#define STATUS_DUPLICATE_DATABASE 2303
#define STATUS_DICTIONARY_PATH_MISSING 2305
#define STATUS_DICTIONARY_SHARED 2313
#define DATABASE_NAME_SLOT 20

/* The name buffer that GetNamedDatabaseInfo fills: 512 characters and a NUL. */
#define DATABASE_NAME_BUFFER 513

#pragma pack(push, 1)
typedef struct tagNamedDatabaseFlags {
    BYTE bound;
    BYTE integrityEnforced;
    BYTE createDictionary;
    BYTE securityPolicy;
    BYTE reserved[6];
} NamedDatabaseFlags;
#pragma pack(pop)

/* Security policy values of NamedDatabaseFlags.securityPolicy. */
#define SECURITY_POLICY_CLASSIC 0
#define SECURITY_POLICY_MIXED 1
#define SECURITY_POLICY_DATABASE 3

/* The flags of the next database to be created; the Create Database dialog fills them. */
extern NamedDatabaseFlags gDatabaseFlags;

WORD GetNamedDatabaseCount(LONG hEngine, WORD wKind, DWORD *pdwCount);
/* Fills up to *pdwLength bytes of lpNames with name slots and sets *pdwLength to the bytes
 * delivered. The first slot of lpNames goes with the request: zeros for the catalogue from its
 * start, a name to continue after it. A room larger than one names list can carry (its length
 * is 16 bits) is filled by as many requests as it takes, each continuing after the last name
 * delivered; 2300 then still means that the room ran out before the names did. */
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
