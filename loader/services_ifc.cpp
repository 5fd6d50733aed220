/* ServicesIfc: the services component "talsvcmg.dll". It is loaded by its file name on the
 * first call of any forwarder, and freed when a successful scmStop balances the last scmStart;
 * the next forwarder call loads it again. */
#include "loader/services_ifc.h"

#include <stdarg.h>
#include <stddef.h>

// Forwards calls to a library loaded at run time. Each forwarder asks ServicesEntry for an entry
// point by table id, calls it through a typed pointer and returns its status. While
// gServicesRecord is unbound, that request first runs BindServicesIfc, which loads the file and
// fills gServicesEntries. scmStart and scmStop also keep gnServicesStarts, the count that decides
// when UnbindServicesIfc drops the library and sends the next call through the bind again.
#define SERVICES_ID_FREE_ASCIIZ 0
#define SERVICES_ID_MOD_LOCATE_FILE 9
#define SERVICES_ID_START 10
#define SERVICES_ID_STOP 11
#define SERVICES_ID_VER_QUERY_VALUE 13
#define SERVICES_ID_EVENT_LOG_INSTALL 14
#define SERVICES_ID_EVENT_LOG_OPEN 16
#define SERVICES_ID_EVENT_LOG_CLOSE 17
#define SERVICES_ID_EVENT_LOG_WRITE_V 18
#define SERVICES_ID_EVENT_LOG_WRITE_TEXT_V 19

// As dwFlags of scmStop this leaves the library loaded even at count 0. The value is also passed
// on to the component.
#define SERVICES_STOP_KEEP_LOADED 1

static const CHAR gszServicesFile[] = "talsvcmg.dll";
static const CHAR gszServicesName[] = "ServicesIfc";
static const CHAR gszServicesCode[] = "AIF";

// The kind alone decides whether a forwarder binds first: 255 means bind, 2 means loaded or being
// loaded.
IfcRecord gServicesRecord = {IFC_KIND_UNBOUND, NULL};
// Raised by each scmStart that reaches the library and lowered by each scmStop that succeeds;
// other forwarders load the library without counting.
LONG gnServicesStarts = 0;

// ServicesEntry uses the id as an array index, so each row's position must equal its id and the
// SERVICES_ID_ constants. The closing row carries id 21, which ends the import loop.
IfcEntry gServicesEntries[SERVICES_ENTRY_COUNT + 1] = {
    {IFC_ENTRY_MARKER, "scmFreeASCIIZ", "", 0, NULL},
    {IFC_ENTRY_MARKER, "scmFreeVerQueryInfo", "", 1, NULL},
    {IFC_ENTRY_MARKER, "scmGetFileVerByCompID", "", 2, NULL},
    {IFC_ENTRY_MARKER, "scmGetFileVerByHandle", "", 3, NULL},
    {IFC_ENTRY_MARKER, "scmGetFileVerByName", "", 4, NULL},
    {IFC_ENTRY_MARKER, "scmGetFileVerSizeByCompID", "", 5, NULL},
    {IFC_ENTRY_MARKER, "scmGetFileVerSizeByHandle", "", 6, NULL},
    {IFC_ENTRY_MARKER, "scmGetFileVerSizeByName", "", 7, NULL},
    {IFC_ENTRY_MARKER, "scmStop", "", 8, NULL},
    {IFC_ENTRY_MARKER, "scmModLocateFile", "", 9, NULL},
    {IFC_ENTRY_MARKER, "scmStart", "", 10, NULL},
    {IFC_ENTRY_MARKER, "scmStop", "", 11, NULL},
    {IFC_ENTRY_MARKER, "scmVerQueryInfo", "", 12, NULL},
    {IFC_ENTRY_MARKER, "scmVerQueryValue", "", 13, NULL},
    {IFC_ENTRY_MARKER, "scmEventLogInstall", "", 14, NULL},
    {IFC_ENTRY_MARKER, "scmEventLogUninstall", "", 15, NULL},
    {IFC_ENTRY_MARKER, "scmEventLogOpen", "", 16, NULL},
    {IFC_ENTRY_MARKER, "scmEventLogClose", "", 17, NULL},
    {IFC_ENTRY_MARKER, "scmEventLogWriteV", "", 18, NULL},
    {IFC_ENTRY_MARKER, "scmEventLogWriteTextV", "", 19, NULL},
    {IFC_ENTRY_MARKER, "scmEventLogGetLastError", "", 20, NULL},
    {IFC_CLOSING_MARKER, NULL, NULL, SERVICES_ENTRY_COUNT, NULL},
};

typedef DWORD(WINAPI *PFN_scmStart)(LONG *pHandle, DWORD dwFlags);
typedef DWORD(WINAPI *PFN_scmStop)(LONG *pHandle, DWORD dwFlags);
typedef DWORD(WINAPI *PFN_scmEventLogInstall)(LONG handle, LPCSTR lpszSource, DWORD dw1, DWORD dw2,
                                              DWORD dw3);
typedef DWORD(WINAPI *PFN_scmEventLogOpen)(LONG handle, LPCSTR lpszSource, LONG *pLog, DWORD dwMode);
typedef DWORD(WINAPI *PFN_scmEventLogClose)(LONG handle, LONG *pLog);
typedef DWORD(WINAPI *PFN_scmVerQueryValue)(LONG handle, LPCSTR lpszRule, LPCSTR lpszField,
                                            LPSTR *ppszValue);
typedef DWORD(WINAPI *PFN_scmModLocateFile)(LONG handle, DWORD dwFlags, LPCSTR lpszRule, LPSTR *ppszPath);
typedef DWORD(WINAPI *PFN_scmFreeASCIIZ)(LONG handle, LPSTR lpszText);

WORD BindServicesIfc(LPCSTR lpszFile, IfcRecord *pRecord, IfcEntry *pTable)
{
    // Sized from the context's own fields, so the saved name and code fit exactly as stored there.
    CHAR szSavedName[sizeof(gLoaderContext.name)];
    CHAR szSavedCode[sizeof(gLoaderContext.code)];
    LONG savedHandle;
    LONG savedLog;
    IfcEntry *pEntry;
    WORD wStatus;

    /* Every message of this bind names the services interface. */
    ldrSetContext(-1, 0, gszServicesName, gszServicesCode, &savedHandle, &savedLog, szSavedName,
                  szSavedCode);

    if (pRecord->kind == IFC_KIND_UNBOUND) {
        /* Kind 2 before the load: a report made during the load finds the log entry unbound and
         * does not try to bind the services again. */
        pRecord->kind = IFC_KIND_W3;
        wStatus = ldrLoadComponent(pRecord, lpszFile);
        if (wStatus != 0) {
            ldrReportBindFailure(gszServicesName, gszServicesCode, wStatus);
            pRecord->kind = IFC_KIND_UNBOUND;
            ldrSetContext(savedHandle, savedLog, szSavedName, szSavedCode, NULL, NULL, NULL, NULL);
            return wStatus;
        }
    }

    // Import results are not checked here, so one missing symbol does not fail the bind. An entry
    // that is still null is answered with 8005 when its forwarder is called.
    for (pEntry = pTable; pEntry->id != SERVICES_ENTRY_COUNT; pEntry++) ldrImportEntry(pRecord, pEntry);

    // Both ways out put the caller's context back; otherwise later messages of an outer bind, such
    // as that of the utility library, would carry the services name.
    ldrSetContext(savedHandle, savedLog, szSavedName, szSavedCode, NULL, NULL, NULL, NULL);
    return 0;
}

WORD UnbindServicesIfc(IfcRecord *pRecord)
{
    if (pRecord->kind != IFC_KIND_UNBOUND) {
        ldrUnloadComponent(pRecord);
        /* Reports made while the services are bound again must not reach the freed library. */
        gServicesEntries[SERVICES_ID_EVENT_LOG_WRITE_V].entry = NULL;
        gServicesEntries[SERVICES_ID_EVENT_LOG_WRITE_TEXT_V].entry = NULL;
        // Set back to unbound so that the next forwarder loads the file and imports the whole
        // table again before it uses an entry.
        pRecord->kind = IFC_KIND_UNBOUND;
    }
    return 0;
}

/* Binds the services when needed and gives the entry point of one entry, or the status that
 * the forwarder returns instead (null entry point). */
static FARPROC ServicesEntry(WORD wId, DWORD *pdwStatus)
{
    WORD wStatus;

    // A nested call made during the load sees kind 2, skips this block and is stopped by the null
    // check below.
    if (gServicesRecord.kind == IFC_KIND_UNBOUND) {
        wStatus = BindServicesIfc(gszServicesFile, &gServicesRecord, gServicesEntries);
        if (wStatus != 0) {
            *pdwStatus = wStatus;
            return NULL;
        }
    }
    if (gServicesEntries[wId].entry == NULL) {
        *pdwStatus = LDR_ENTRY_NOT_BOUND;
        return NULL;
    }
    return gServicesEntries[wId].entry;
}

// A failed bind returns before the count is touched, so it needs no matching scmStop.
DWORD WINAPI scmStart(LONG *pHandle, DWORD dwFlags)
{
    DWORD dwStatus;
    FARPROC pfn;

    pfn = ServicesEntry(SERVICES_ID_START, &dwStatus);
    if (pfn == NULL) return dwStatus;

    // The cast passes through void (*)(void), the generic function type compilers accept without a
    // mismatch warning. The call itself must use the entry's exact type and calling convention.
    dwStatus = ((PFN_scmStart)(void (*)(void))pfn)(pHandle, dwFlags);
    /* Counted whatever the outcome: a failed start keeps the library loaded past its stop. */
    gnServicesStarts++;
    return dwStatus;
}

DWORD WINAPI scmStop(LONG *pHandle, DWORD dwFlags)
{
    DWORD dwStatus;
    FARPROC pfn;

    pfn = ServicesEntry(SERVICES_ID_STOP, &dwStatus);
    if (pfn == NULL) return dwStatus;

    dwStatus = ((PFN_scmStop)(void (*)(void))pfn)(pHandle, dwFlags);
    // Only the low 16 bits hold the engine status, so only they decide success. With two starts,
    // the first good stop leaves 1 and the library stays; the second gives 0 and frees it.
    if ((WORD)dwStatus == 0) gnServicesStarts--;
    // The unload must follow the component's own stop, whose code lies in that library. After it,
    // entry points fetched earlier are no longer valid.
    if (gnServicesStarts == 0 && dwFlags != SERVICES_STOP_KEEP_LOADED) UnbindServicesIfc(&gServicesRecord);
    return dwStatus;
}

DWORD WINAPI scmEventLogInstall(LONG handle, LPCSTR lpszSource, DWORD dw1, DWORD dw2, DWORD dw3)
{
    DWORD dwStatus;
    FARPROC pfn;

    pfn = ServicesEntry(SERVICES_ID_EVENT_LOG_INSTALL, &dwStatus);
    if (pfn == NULL) return dwStatus;
    return ((PFN_scmEventLogInstall)(void (*)(void))pfn)(handle, lpszSource, dw1, dw2, dw3);
}

DWORD WINAPI scmEventLogOpen(LONG handle, LPCSTR lpszSource, LONG *pLog, DWORD dwMode)
{
    DWORD dwStatus;
    FARPROC pfn;

    pfn = ServicesEntry(SERVICES_ID_EVENT_LOG_OPEN, &dwStatus);
    if (pfn == NULL) return dwStatus;
    return ((PFN_scmEventLogOpen)(void (*)(void))pfn)(handle, lpszSource, pLog, dwMode);
}

DWORD WINAPI scmEventLogClose(LONG handle, LONG *pLog)
{
    DWORD dwStatus;
    FARPROC pfn;

    pfn = ServicesEntry(SERVICES_ID_EVENT_LOG_CLOSE, &dwStatus);
    if (pfn == NULL) return dwStatus;
    return ((PFN_scmEventLogClose)(void (*)(void))pfn)(handle, pLog);
}

// Not WINAPI, unlike the other forwarders: on 32-bit x86 a stdcall function removes its own
// arguments and so cannot take a variable number.
DWORD scmEventLogWriteTextV(LONG handle, LONG log, DWORD dwSeverity, LPCSTR lpszCategory,
                            LPCSTR lpszText, DWORD dw1, DWORD dw2, ...)
{
    DWORD dwStatus;
    FARPROC pfn;
    va_list args;

    pfn = ServicesEntry(SERVICES_ID_EVENT_LOG_WRITE_TEXT_V, &dwStatus);
    if (pfn == NULL) return dwStatus;

    va_start(args, dw2);
    // The component reads the arguments through the address of this local list, so the status is
    // kept and returned only after va_end.
    dwStatus = ((PFN_scmEventLogWriteTextV)(void (*)(void))pfn)(handle, log, dwSeverity, lpszCategory, lpszText, dw1, dw2,
                                                &args);
    va_end(args);
    return dwStatus;
}

DWORD WINAPI scmVerQueryValue(LONG handle, LPCSTR lpszRule, LPCSTR lpszField, LPSTR *ppszValue)
{
    DWORD dwStatus;
    FARPROC pfn;

    pfn = ServicesEntry(SERVICES_ID_VER_QUERY_VALUE, &dwStatus);
    if (pfn == NULL) return dwStatus;
    return ((PFN_scmVerQueryValue)(void (*)(void))pfn)(handle, lpszRule, lpszField, ppszValue);
}

DWORD WINAPI scmModLocateFile(LONG handle, DWORD dwFlags, LPCSTR lpszRule, LPSTR *ppszPath)
{
    DWORD dwStatus;
    FARPROC pfn;

    pfn = ServicesEntry(SERVICES_ID_MOD_LOCATE_FILE, &dwStatus);
    if (pfn == NULL) return dwStatus;
    return ((PFN_scmModLocateFile)(void (*)(void))pfn)(handle, dwFlags, lpszRule, ppszPath);
}

// Goes back to the component, so text obtained from it should be freed before the scmStop that
// unloads it.
DWORD WINAPI scmFreeASCIIZ(LONG handle, LPSTR lpszText)
{
    DWORD dwStatus;
    FARPROC pfn;

    pfn = ServicesEntry(SERVICES_ID_FREE_ASCIIZ, &dwStatus);
    if (pfn == NULL) return dwStatus;
    return ((PFN_scmFreeASCIIZ)(void (*)(void))pfn)(handle, lpszText);
}
