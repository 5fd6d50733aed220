/* UtilsIfc: the engine's utility library, bound by its binding rule on the first call of a
 * forwarder and released when a successful DBUStop brings its use count to 0. */
#include "loader/utils_ifc.h"

#include "loader/services_ifc.h"

#include "engine/utility_ifc.h"

#include <stddef.h>

#define UTILS_ENTRY_COUNT 7
#define UTILS_ID_GET_INFO 0
#define UTILS_ID_SET_INFO 1
#define UTILS_ID_GET_VERSION 2
#define UTILS_ID_START 5
#define UTILS_ID_STOP 6

static const CHAR gszUtilsName[] = "UtilsIfc";
static const CHAR gszUtilsCode[] = "UPI";
static const CHAR gszUtilsRule[] = "lib:///*.dll;platform=w3;type=UPI;version=3.00..3.ff";

IfcRecord gUtilsRecord = {IFC_KIND_UNBOUND, NULL};
LONG ghUtilsScm = -2;
LONG gnUtilsUses = 0;
BOOL gfUtilsBound = FALSE;

IfcEntry gUtilsEntries[UTILS_ENTRY_COUNT + 1] = {
    {IFC_ENTRY_MARKER, "DBUGetInfo", "_DBUGetInfo@28", 0, NULL},
    {IFC_ENTRY_MARKER, "DBUSetInfo", "_DBUSetInfo@20", 1, NULL},
    {IFC_ENTRY_MARKER, "DBUGetVersion", "_DBUGetVersion@20", 2, NULL},
    {IFC_ENTRY_MARKER, "DBUConnect", "_DBUConnect@16", 3, NULL},
    {IFC_ENTRY_MARKER, "DBUDisconnect", "_DBUDisconnect@4", 4, NULL},
    {IFC_ENTRY_MARKER, "DBUStart", "_DBUStart@4", 5, NULL},
    {IFC_ENTRY_MARKER, "DBUStop", "_DBUStop@4", 6, NULL},
    {IFC_CLOSING_MARKER, NULL, NULL, UTILS_ENTRY_COUNT, NULL},
};

WORD BindUtilsIfc(void)
{
    IfcEntry *pEntry;
    WORD wStatus;

    if (gUtilsRecord.kind != IFC_KIND_UNBOUND) return 0;

    wStatus = ldrBeginContext(gszUtilsName, gszUtilsCode);
    if (wStatus == 0) wStatus = (WORD)scmStart(&ghUtilsScm, 0);
    if (wStatus == 0) wStatus = ldrLocateComponent(&gUtilsRecord, gszUtilsRule);
    if (wStatus != 0) {
        /* The context and the services handle begun above stay as they are. */
        ldrReportBindFailure(gszUtilsName, gszUtilsCode, wStatus);
        return wStatus;
    }

    gfUtilsBound = TRUE;
    for (pEntry = gUtilsEntries; pEntry->id != UTILS_ENTRY_COUNT; pEntry++) ldrImportEntry(&gUtilsRecord, pEntry);
    gnUtilsUses++;
    return 0;
}

WORD UnbindUtilsIfc(void)
{
    IfcEntry *pEntry;
    WORD wStatus;

    if (gUtilsRecord.kind == IFC_KIND_UNBOUND) return 0;

    wStatus = (WORD)scmStop(&ghUtilsScm, 0);
    ldrUnloadComponent(&gUtilsRecord);
    ldrEndContext();
    gUtilsRecord.kind = IFC_KIND_UNBOUND;
    /* The entries pointed into the library just freed. A later bind that fails after the
     * platform was decided leaves kind 2 with no library, and its forwarders must then answer
     * 8005, not call into freed memory. */
    for (pEntry = gUtilsEntries; pEntry->id != UTILS_ENTRY_COUNT; pEntry++) pEntry->entry = NULL;
    return wStatus;
}

/* Binds the library when needed and gives one entry point, or the status to return instead. */
static FARPROC UtilsEntry(WORD wId, DWORD *pdwStatus)
{
    WORD wStatus;

    if (gUtilsRecord.kind == IFC_KIND_UNBOUND) {
        wStatus = BindUtilsIfc();
        if (wStatus != 0) {
            *pdwStatus = wStatus;
            return NULL;
        }
    }
    if (gUtilsEntries[wId].entry == NULL) {
        *pdwStatus = LDR_ENTRY_NOT_BOUND;
        return NULL;
    }
    return gUtilsEntries[wId].entry;
}

DWORD WINAPI DBUGetInfo(LONG hEngine, WORD wKind, WORD wInfo, DWORD cbIn, LPVOID pIn, DWORD cbOut,
                        LPVOID pOut)
{
    DWORD dwStatus;
    FARPROC pfn;

    pfn = UtilsEntry(UTILS_ID_GET_INFO, &dwStatus);
    if (pfn == NULL) return dwStatus;
    return ((PFN_DBUGetInfo)(void (*)(void))pfn)(hEngine, wKind, wInfo, cbIn, pIn, cbOut, pOut);
}

DWORD WINAPI DBUSetInfo(LONG hEngine, WORD wKind, WORD wInfo, DWORD cbData, LPVOID pData)
{
    DWORD dwStatus;
    FARPROC pfn;

    pfn = UtilsEntry(UTILS_ID_SET_INFO, &dwStatus);
    if (pfn == NULL) return dwStatus;
    return ((PFN_DBUSetInfo)(void (*)(void))pfn)(hEngine, wKind, wInfo, cbData, pData);
}

DWORD WINAPI DBUGetVersion(LONG hEngine, WORD wKind, WORD wCode, DWORD cbData, LPVOID pData)
{
    DWORD dwStatus;
    FARPROC pfn;

    pfn = UtilsEntry(UTILS_ID_GET_VERSION, &dwStatus);
    if (pfn == NULL) return dwStatus;
    return ((PFN_DBUGetVersion)(void (*)(void))pfn)(hEngine, wKind, wCode, cbData, pData);
}

DWORD WINAPI DBUStart(LPVOID pCell)
{
    DWORD dwStatus;
    FARPROC pfn;

    pfn = UtilsEntry(UTILS_ID_START, &dwStatus);
    if (pfn == NULL) return dwStatus;
    return ((PFN_DBUStart)(void (*)(void))pfn)(pCell);
}

DWORD WINAPI DBUStop(LPVOID pCell)
{
    DWORD dwStatus;
    FARPROC pfn;

    pfn = UtilsEntry(UTILS_ID_STOP, &dwStatus);
    if (pfn == NULL) return dwStatus;

    dwStatus = ((PFN_DBUStop)(void (*)(void))pfn)(pCell);
    if ((WORD)dwStatus == 0) gnUtilsUses--;
    if (gnUtilsUses == 0 && gfUtilsBound) UnbindUtilsIfc();
    return dwStatus;
}
