/* VTEXIfc: the engine core, bound by its binding rule on the first vtexID call. Calls into the
 * core run outside gVtexLock, which guards only the binding and the count of calls in flight; an
 * operation-25 call releases the core when the core says it may go and no other call is in it. */
#include "loader/vtex_ifc.h"
#include "loader/services_ifc.h"

#include <stddef.h>
#include <string.h>

#define VTEX_ENTRY_COUNT 2
#define VTEX_ID_VTEXID 0
#define VTEX_ID_ADMIN 1
#define VTEX_ADMIN_RELEASE_QUERY 2
#define VTEX_ADMIN_BUFFER_SIZE 8

static const CHAR gszVtexName[] = "VTEXIfc";
static const CHAR gszVtexCode[] = "ENG";
static const CHAR gszVtexRule[] = "lib:///*.dll;platform=w3;type=ENG;version=1.00..1.ff";

LONG volatile gVtexLock = 0;
BOOL gfVtexBound = FALSE;
LONG gnVtexCallsActive = 0;
IfcRecord gVtexRecord = {IFC_KIND_UNBOUND, NULL};
LONG ghVtexScm = -2;

IfcEntry gVtexEntries[VTEX_ENTRY_COUNT + 1] = {
    {IFC_ENTRY_MARKER, "vtexID", "_vtexID@40", 0, NULL},
    {IFC_ENTRY_MARKER, "VTEXIDADMIN", "_VtexidAdmin@20", 1, NULL},
    {IFC_CLOSING_MARKER, NULL, NULL, VTEX_ENTRY_COUNT, NULL},
};

static void AcquireVtexLock(void)
{
    while (InterlockedExchange(&gVtexLock, -1) == -1) Sleep(0);
}

static void ReleaseVtexLock(void)
{
    InterlockedExchange(&gVtexLock, 0);
}

static void LowerVtexCallsActive(void)
{
    if (gnVtexCallsActive > 0) gnVtexCallsActive--;
}

WORD BindVtexIfc(void)
{
    IfcEntry *pEntry;
    WORD wStatus;

    wStatus = ldrBeginContext(gszVtexName, gszVtexCode);
    if (wStatus == 0) wStatus = (WORD)scmStart(&ghVtexScm, 0);
    if (wStatus == 0) wStatus = ldrLocateComponent(&gVtexRecord, gszVtexRule);
    if (wStatus != 0) {
        ldrReportBindFailure(gszVtexName, gszVtexCode, wStatus);
        return wStatus;
    }

    for (pEntry = gVtexEntries; pEntry->id != VTEX_ENTRY_COUNT; pEntry++) ldrImportEntry(&gVtexRecord, pEntry);
    gfVtexBound = TRUE;
    return 0;
}

WORD UnbindVtexIfc(void)
{
    WORD wStatus;

    if (!gfVtexBound) return 0;

    wStatus = (WORD)scmStop(&ghVtexScm, 0);
    ldrUnloadComponent(&gVtexRecord);
    ldrEndContext();
    gVtexEntries[VTEX_ID_VTEXID].entry = NULL;
    gVtexEntries[VTEX_ID_ADMIN].entry = NULL;
    gVtexRecord.kind = IFC_KIND_UNBOUND;
    gfVtexBound = FALSE;
    return wStatus;
}

WORD EnterVtexIfc(void)
{
    WORD wStatus;

    AcquireVtexLock();
    if (!gfVtexBound) {
        wStatus = BindVtexIfc();
        if (wStatus != 0) {
            ReleaseVtexLock();
            return wStatus;
        }
    }
    gnVtexCallsActive++;
    ReleaseVtexLock();
    return 0;
}

/* Asks the core, with the lock held, whether it may be released now. */
static BOOL VtexCoreReleasable(void)
{
    BYTE abAnswer[VTEX_ADMIN_BUFFER_SIZE];
    DWORD cbAnswer = VTEX_ADMIN_BUFFER_SIZE;
    DWORD dwInFlight;
    FARPROC pfnAdmin;

    pfnAdmin = gVtexEntries[VTEX_ID_ADMIN].entry;
    if (pfnAdmin == NULL) return FALSE;

    memset(abAnswer, 0, sizeof(abAnswer));
    if ((WORD)((PFN_VtexidAdmin)(void (*)(void))pfnAdmin)(VTEX_ADMIN_RELEASE_QUERY, NULL, 0, abAnswer,
                                                          &cbAnswer) != 0)
        return FALSE;
    /* An answer that does not fill the first value, or claims more than the buffer, says nothing. */
    if (cbAnswer < sizeof(dwInFlight) || cbAnswer > sizeof(abAnswer)) return FALSE;

    memcpy(&dwInFlight, abAnswer, sizeof(dwInFlight));
    return dwInFlight == 0;
}

DWORD WINAPI vtexID(DWORD dwOperation, LPVOID pPosition, LPVOID pData, LPDWORD pdwDataLength,
                    DWORD dwKeyLength, DWORD dwKeyNumber, LPDWORD pdwReserved, DWORD dw8, DWORD dw9,
                    LPVOID pClientId)
{
    DWORD dwStatus;
    FARPROC pfn;
    BOOL fReleasable;

    dwStatus = EnterVtexIfc();
    if (dwStatus != 0) return dwStatus;

    pfn = gVtexEntries[VTEX_ID_VTEXID].entry;
    if (pfn == NULL) {
        dwStatus = LDR_ENTRY_NOT_BOUND;
    } else {
        dwStatus = ((PFN_vtexID)(void (*)(void))pfn)(dwOperation, pPosition, pData, pdwDataLength, dwKeyLength,
                                                     dwKeyNumber, pdwReserved, dw8, dw9, pClientId);
        if ((WORD)dwStatus == 0 && dwOperation == VTEX_OP_RELEASE) {
            AcquireVtexLock();
            fReleasable = VtexCoreReleasable();
            /* This call has left the core whatever the query said, so it stops counting. */
            LowerVtexCallsActive();
            if (fReleasable && gnVtexCallsActive == 0) dwStatus = UnbindVtexIfc();
            ReleaseVtexLock();
            return dwStatus;
        }
    }

    AcquireVtexLock();
    LowerVtexCallsActive();
    ReleaseVtexLock();
    return dwStatus;
}
