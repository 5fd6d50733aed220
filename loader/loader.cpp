/* BootstrapLdr: the component loader. It checks the platform of a binding rule, has the
 * services component find the file, loads it, imports the entries of an interface's descriptor
 * table and reports every failure to the event log (and to the user when KSTR_DISP_LOAD_ERRS
 * asks for the interface's type code). */
#include "loader/loader.h"

#include "core/message_box.h"
#include "loader/services_ifc.h"

#include <talwin/engine_modules.h>

#include <ctype.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const CHAR gszLoaderSource[] = "BootstrapLdr";
static const CHAR gszShowErrorsVariable[] = "KSTR_DISP_LOAD_ERRS";
static const CHAR gszPlatformField[] = "platform";

static const CHAR gszFmtImport[] = "%s: Status: %ld: Could not import symbol: %s.";
static const CHAR gszFmtLoad[] = "%s: OS Status: %ld: Could not load component: %s";
static const CHAR gszFmtReturning[] = "%s: Returning Status: %ld";
static const CHAR gszFmtLocate[] = "%s: Status: %ld: Could not locate component using Binding Rule: %s";

// These starting values are the ones ldrEndContext puts back. While started is 0,
// ldrLocateComponent refuses every record that has no module yet.
LoaderContext gLoaderContext = {-1, 0, "", "", 0};

/* Copies at most cchDest - 1 characters and always terminates. */
static void ldrCopyText(LPSTR lpszDest, size_t cchDest, LPCSTR lpszSource)
{
    // A null source gives an empty string. With a cchDest of 4, "ABCDE" becomes "ABC" and its NUL.
    // The terminator is written in every case, so the buffer must hold at least one character.
    size_t cch = 0;

    if (lpszSource != NULL) {
        while (cch + 1 < cchDest && lpszSource[cch] != '\0') {
            lpszDest[cch] = lpszSource[cch];
            cch++;
        }
    }
    lpszDest[cch] = '\0';
}

static BOOL ldrEqualNoCase(LPCSTR lpszA, LPCSTR lpszB)
{
    while (*lpszA != '\0' && *lpszB != '\0') {
        // The casts matter because toupper is undefined for negative values other than EOF, which
        // a signed char above 127 would give.
        if (toupper((unsigned char)*lpszA) != toupper((unsigned char)*lpszB)) return FALSE;
        lpszA++;
        lpszB++;
    }
    // The loop stops at the end of the shorter text, so the two are equal only if both ended
    // there: "w3" against "W31" compares NUL with '1' and gives FALSE.
    return *lpszA == *lpszB;
}

// Tries lpszPart at each position of lpszText. An empty part matches any text that is not empty,
// which is why ldrReport rules out an empty code first.
static BOOL ldrContainsNoCase(LPCSTR lpszText, LPCSTR lpszPart)
{
    size_t cchPart = strlen(lpszPart);

    for (; *lpszText != '\0'; lpszText++) {
        size_t i = 0;
        while (i < cchPart && lpszText[i] != '\0' &&
               toupper((unsigned char)lpszText[i]) == toupper((unsigned char)lpszPart[i]))
            i++;
        if (i == cchPart) return TRUE;
    }
    return FALSE;
}

static LPCSTR ldrTextOrEmpty(LPCSTR lpszText)
{
    return lpszText != NULL ? lpszText : "";
}

// The size is not passed, so lpszBuffer must have room for LDR_MESSAGE_SIZE + 1 characters. Longer
// text is cut off there, and a formatting error leaves an empty string.
void ldrFormatMessage(LPSTR lpszBuffer, LPCSTR lpszFormat, ...)
{
    va_list args;

    va_start(args, lpszFormat);
    if (vsnprintf(lpszBuffer, LDR_MESSAGE_SIZE + 1, lpszFormat, args) < 0) lpszBuffer[0] = '\0';
    va_end(args);
}

// The name and code come from the caller rather than from the context, but the record still goes
// to the log held in the context, through ldrReport.
void ldrReportBindFailure(LPCSTR lpszName, LPCSTR lpszCode, WORD wStatus)
{
    CHAR szMessage[LDR_MESSAGE_SIZE + 1];

    ldrFormatMessage(szMessage, gszFmtReturning, lpszName, (long)wStatus);
    ldrReport(1, lpszCode, szMessage);
}

WORD ldrShowLoadError(LPCSTR lpszText)
{
    SetupMessageBox(NULL, lpszText, gszLoaderSource, MB_OK | MB_TASKMODAL);
    return 0;
}

// Writes to the log first, then decides whether the user sees the text too. Once the message box
// has been shown the result is 0, even if the log call failed; otherwise it is the log's status.
WORD ldrReport(DWORD dwSeverity, LPCSTR lpszCode, LPCSTR lpszText)
{
    LPCSTR lpszShow;
    WORD wStatus;

    /* The text is complete: it goes to the log as text, never as a format. */
    wStatus = (WORD)scmEventLogWriteTextV(gLoaderContext.handle, gLoaderContext.log, dwSeverity, "",
                                          lpszText, 0, 0);

    lpszShow = getenv(gszShowErrorsVariable);
    // The code is matched anywhere in the variable and without regard to case, so a value of
    // "abc,xyz" shows the errors of code "XYZ".
    if (lpszShow != NULL && lpszCode != NULL && lpszCode[0] != '\0' &&
        ldrContainsNoCase(lpszShow, lpszCode)) {
        ldrShowLoadError(lpszText);
        return 0;
    }
    return wStatus;
}

// The old values are copied out before the new ones overwrite them, so a caller can save a context
// and set it again later. lpszOldName and lpszOldCode must be as large as the context's own name
// and code fields. The started flag is left alone.
WORD ldrSetContext(LONG handle, LONG log, LPCSTR lpszName, LPCSTR lpszCode, LONG *pOldHandle,
                   LONG *pOldLog, LPSTR lpszOldName, LPSTR lpszOldCode)
{
    if (pOldHandle != NULL) *pOldHandle = gLoaderContext.handle;
    if (pOldLog != NULL) *pOldLog = gLoaderContext.log;
    if (lpszOldName != NULL) ldrCopyText(lpszOldName, sizeof(gLoaderContext.name), gLoaderContext.name);
    if (lpszOldCode != NULL) ldrCopyText(lpszOldCode, sizeof(gLoaderContext.code), gLoaderContext.code);

    gLoaderContext.handle = handle;
    gLoaderContext.log = log;
    ldrCopyText(gLoaderContext.name, sizeof(gLoaderContext.name), lpszName);
    ldrCopyText(gLoaderContext.code, sizeof(gLoaderContext.code), lpszCode);
    return 0;
}

// Each step runs only if the one before it returned 0, and the first failing status is returned.
// The context is stored and marked started even then, so a failed begin also needs ldrEndContext.
WORD ldrBeginContext(LPCSTR lpszName, LPCSTR lpszCode)
{
    LONG handle = -1;
    LONG log = 0;
    WORD wStatus;

    wStatus = (WORD)scmStart(&handle, 0);
    if (wStatus == 0) wStatus = (WORD)scmEventLogInstall(handle, gszLoaderSource, 0, 0, 1);
    if (wStatus == 0) wStatus = (WORD)scmEventLogOpen(handle, gszLoaderSource, &log, 2);

    /* A context that was open before is replaced, not closed. */
    ldrSetContext(handle, log, lpszName, lpszCode, NULL, NULL, NULL, NULL);
    gLoaderContext.started = 1;
    return wStatus;
}

WORD ldrEndContext(void)
{
    if (gLoaderContext.started == 1) {
        // The log is closed first because closing it takes the handle that scmStop ends. A second
        // call skips both and only resets the fields.
        scmEventLogClose(gLoaderContext.handle, &gLoaderContext.log);
        scmStop(&gLoaderContext.handle, 0);
        gLoaderContext.started = 0;
    }
    ldrSetContext(-1, 0, "", "", NULL, NULL, NULL, NULL);
    return 0;
}

/* Decides the record's kind from the platform named by a rule. */
static WORD ldrApplyPlatform(IfcRecord *pRecord, LPCSTR lpszPlatform)
{
    if (lpszPlatform == NULL) return LDR_PLATFORM_UNKNOWN;
    if (ldrEqualNoCase(lpszPlatform, "W3")) {
        pRecord->kind = IFC_KIND_W3;
        return 0;
    }
    if (ldrEqualNoCase(lpszPlatform, "W1") || ldrEqualNoCase(lpszPlatform, "W2") ||
        ldrEqualNoCase(lpszPlatform, "O3")) {
        pRecord->kind = IFC_KIND_UNBOUND;
        return LDR_PLATFORM_REFUSED;
    }
    // An unrecognised or null platform leaves the record's kind as it was, unlike a refused one,
    // which sets it to IFC_KIND_UNBOUND.
    return LDR_PLATFORM_UNKNOWN;
}

// A record that already has a module succeeds at once, without a look at the rule or the context.
// Otherwise the platform is checked before the file is located, so a refused rule never gets as
// far as loading.
WORD ldrLocateComponent(IfcRecord *pRecord, LPCSTR lpszRule)
{
    CHAR szMessage[LDR_MESSAGE_SIZE + 1];
    LPSTR lpszValue = NULL;
    LPSTR lpszPath = NULL;
    WORD wStatus;

    if (pRecord->module != NULL) return 0;

    if (gLoaderContext.started == 0) {
        wStatus = LDR_NO_CONTEXT;
    } else {
        wStatus = (WORD)scmVerQueryValue(gLoaderContext.handle, lpszRule, gszPlatformField, &lpszValue);
        if (wStatus == 0) {
            wStatus = ldrApplyPlatform(pRecord, lpszValue);
            scmFreeASCIIZ(gLoaderContext.handle, lpszValue);
        } else if (wStatus == LDR_NO_SUCH_FIELD) {
            // A rule without a platform field is treated as if it named W3.
            pRecord->kind = IFC_KIND_W3;
            wStatus = 0;
        }

        if (wStatus == 0) {
            wStatus = (WORD)scmModLocateFile(gLoaderContext.handle, 0, lpszRule, &lpszPath);
            if (wStatus == 0) {
                /* A load failure has been reported by the load step itself. */
                wStatus = ldrLoadComponent(pRecord, lpszPath);
                scmFreeASCIIZ(gLoaderContext.handle, lpszPath);
                return wStatus;
            }
        }
    }

    // Reached when there is no context, the platform is not accepted or the file is not located;
    // the message carries the status of whichever step failed.
    ldrFormatMessage(szMessage, gszFmtLocate, gLoaderContext.name, (long)wStatus, ldrTextOrEmpty(lpszRule));
    ldrReport(4, gLoaderContext.code, szMessage);
    return wStatus;
}

WORD ldrLoadComponent(IfcRecord *pRecord, LPCSTR lpszFile)
{
    CHAR szMessage[LDR_MESSAGE_SIZE + 1];
    HMODULE hModule;
    UINT uPreviousMode;

    uPreviousMode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    hModule = lpszFile != NULL ? talwin::LoadEngineModule(lpszFile) : NULL;
    SetErrorMode(uPreviousMode);

    if (hModule == NULL) {
        ldrFormatMessage(szMessage, gszFmtLoad, gLoaderContext.name, (long)GetLastError(),
                         ldrTextOrEmpty(lpszFile));
        ldrReport(4, gLoaderContext.code, szMessage);
        pRecord->module = NULL;
        return LDR_LOAD_FAILED;
    }
    pRecord->module = hModule;
    return 0;
}

WORD ldrUnloadComponent(IfcRecord *pRecord)
{
    if (pRecord->module != NULL) {
        FreeLibrary(pRecord->module);
        // Clearing the module makes a second unload do nothing and lets ldrLocateComponent load
        // again. Addresses already imported stay in their entries and must not be called once the
        // library is gone.
        pRecord->module = NULL;
    }
    return 0;
}

WORD ldrImportEntry(IfcRecord *pRecord, IfcEntry *pEntry)
{
    CHAR szMessage[LDR_MESSAGE_SIZE + 1];
    LPCSTR lpszName;
    WORD wStatus = 0;

    lpszName = pEntry->decoratedName;
    // The plain name is used only when the entry has no decorated name.
    if (lpszName == NULL || lpszName[0] == '\0') lpszName = pEntry->name;

    if (lpszName == NULL || lpszName[0] == '\0') {
        // An entry with neither name keeps its old address; a failed lookup, by contrast, sets it
        // to NULL.
        wStatus = LDR_ENTRY_UNNAMED;
    } else {
        /* One lookup only: a decorated name that is missing is not tried again undecorated. A
         * record without a module has nothing to look in. */
        pEntry->entry = pRecord->module != NULL ? GetProcAddress(pRecord->module, lpszName) : NULL;
        if (pEntry->entry == NULL) wStatus = LDR_SYMBOL_NOT_FOUND;
    }

    if (wStatus != 0) {
        ldrFormatMessage(szMessage, gszFmtImport, gLoaderContext.name, (long)wStatus,
                         ldrTextOrEmpty(lpszName));
        ldrReport(1, gLoaderContext.code, szMessage);
    }
    return wStatus;
}
