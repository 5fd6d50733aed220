#include "core/config_dsn.h"

#include "core/data_source_lock.h"
#include "core/data_source_rights.h"
#include "core/engine_presence.h"
#include "core/message_box.h"
#include "core/setup_error.h"
#include "core/store_dsn.h"
#include "core/text.h"
#include "dialogs/setup_dialog.h"
#include "engine/utility_ifc.h"
#include "installer/odbc_installer.h"
#include "resources/resource.h"

#include <ctl3d.h>

#include <cstring>

HINSTANCE ghInstance = NULL;
LPCSTR gszDriver = NULL;
BOOL gfNewDSN = FALSE;
// The DSN as the caller gave it, empty when none was given; kept apart from the slot, whose value
// may change later in the request.
char gszOriginalDSN[ATTR_VALUE_SIZE];
SHORT gnEngineKind = 0;
LONG ghEngineSession = ENGINE_SESSION_NONE;

/* The library's own context: the locale that its text rules follow, never the caller's. */
static HANDLE ghActCtx = INVALID_HANDLE_VALUE;

extern "C" BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved)
{
    (void)lpvReserved;

    switch (fdwReason) {
    case DLL_PROCESS_ATTACH: {
        /* Where the library's C runtime took the user's default locale; its own, here. */
        ACTCTXA actCtx;
        memset(&actCtx, 0, sizeof(actCtx));
        actCtx.cbSize = sizeof(actCtx);
        actCtx.dwFlags = ACTCTX_FLAG_HMODULE_VALID;
        actCtx.hModule = hinstDLL;
        ghActCtx = CreateActCtxA(&actCtx);
        ghInstance = hinstDLL;
        /* Nobody can be asked while the system loads or unloads the library: it holds its
         * loader lock, and the request that caused the load may be a silent one. */
        int nBoxes = SetRequestBoxes(BOXES_SILENT);
        DBUStart(&fdwReason);
        SetRequestBoxes(nBoxes);
        break;
    }
    case DLL_PROCESS_DETACH: {
        int nBoxes = SetRequestBoxes(BOXES_SILENT);
        DBUStop(&fdwReason);
        SetRequestBoxes(nBoxes);
        if (ghActCtx != INVALID_HANDLE_VALUE)
            ReleaseActCtx(ghActCtx);
        ghActCtx = INVALID_HANDLE_VALUE;
        break;
    }
    default:
        break;
    }
    return TRUE;
}

void ShowCursorById(LPCSTR lpszCursor)
{
    HCURSOR hCursor = LoadCursorA(NULL, lpszCursor);
    // SetCursor(NULL) would take the cursor off the screen, so one that did not load leaves the
    // present cursor alone.
    if (hCursor != NULL)
        SetCursor(hCursor);
}

static BOOL RemoveStoredDsn(HWND hwndParent)
{
    AttrSlot *pDsn = &gpAttributes->slot[KEY_DSN];

    if (hwndParent != NULL) {
        AttrSlot *pReplication = &gpAttributes->slot[KEY_REPLICATION];
        SQLGetPrivateProfileString(pDsn->value, "ReplicationSystem", "", pReplication->value,
                                   ATTR_VALUE_SIZE, "odbc.ini");
        if (CompareTextNoCase(pReplication->value, "Yes") == 0) {
            char szCaption[ATTR_VALUE_SIZE];
            char szText[ATTR_VALUE_SIZE];
            LoadStringA(ghInstance, IDS_SETUP_CAPTION, szCaption, sizeof(szCaption));
            LoadStringA(ghInstance, IDS_REPLICATION_WARNING, szText, sizeof(szText));
            int nAnswer = SetupMessageBox(hwndParent, szText, szCaption, MB_YESNO | MB_ICONQUESTION);
            if (nAnswer == 0) {
                /* Nobody could be asked: the data source stays, and the caller is told why. */
                SetSetupError(ODBC_ERROR_INVALID_HWND, szText);
                return FALSE;
            }
            if (nAnswer != IDYES)
                return TRUE;
        }
    }
    if (!SQLRemoveDSNFromIni(pDsn->value)) {
        if (!RecordDataSourceFileDenied())
            SetSetupErrorFormat(ODBC_ERROR_REQUEST_FAILED, SETUP_ERROR_NOT_REMOVED, pDsn->value);
        return FALSE;
    }
    return TRUE;
}

/* The replication check and the removal are one step of the file's: nobody changes the
 * section between the two. */
static BOOL RemoveDsn(HWND hwndParent)
{
    HANDLE hLock;

    if (!IsStorableDsnName(gpAttributes->slot[KEY_DSN].value)) {
        ReportBadDsnName(hwndParent);
        return FALSE;
    }
    BOOL fResult;
    do {
        if (!LockDataSources(&hLock))
            return FALSE;
        fResult = RemoveStoredDsn(hwndParent);
        if (!UnlockDataSources(hLock, fResult))
            fResult = FALSE;
    } while (!fResult && DataSourcesChangedMeanwhile());
    return fResult;
}

/* The dialog could not be shown. A device that could not show it (a terminal that cannot
 * draw, a desktop front end that ended, a front end that is not installed) is named in the
 * system's description of the error, which then stands for the reason; else nobody could be
 * asked at all. */
static void ReportNoDialog(DWORD dwError)
{
    char szText[ATTR_VALUE_SIZE];
    char szWhy[ATTR_VALUE_SIZE];

    CopyText(szText, SETUP_ERROR_NO_DIALOG, ATTR_VALUE_MAX);
    if ((dwError == ERROR_DEVICE_NOT_AVAILABLE || dwError == ERROR_MOD_NOT_FOUND) &&
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, dwError, 0, szWhy,
                       sizeof(szWhy), NULL) > 0) {
        size_t nLength = strlen(szWhy);
        while (nLength > 0 && (szWhy[nLength - 1] == '\n' || szWhy[nLength - 1] == '\r'))
            szWhy[--nLength] = '\0';
        CopyText(szText, SETUP_ERROR_DIALOG_DEVICE, ATTR_VALUE_MAX);
        AppendText(szText, " ", ATTR_VALUE_MAX);
        AppendText(szText, szWhy, ATTR_VALUE_MAX);
    }
    SetSetupError(ODBC_ERROR_INVALID_HWND, szText);
}

static BOOL AddOrConfigureDsn(HWND hwndParent, WORD fRequest, LPCSTR lpszDriver)
{
    gszDriver = lpszDriver;
    gfNewDSN = (fRequest == ODBC_ADD_DSN || fRequest == ODBC_ADD_SYS_DSN);

    ShowCursorById(IDC_WAIT);
    int nKind = CheckEnginePresence(hwndParent);
    ShowCursorById(IDC_ARROW);

    if (nKind < 1)
        return FALSE;
    gnEngineKind = (SHORT)nKind;

    if (hwndParent != NULL) {
        Ctl3dRegister(ghInstance);
        INT_PTR nResult = DialogBoxParamA(ghInstance, MAKEINTRESOURCEA(IDD_DSN_SETUP), hwndParent,
                                          SetupDlgProc, 0);
        DWORD dwDialogError = GetLastError();
        Ctl3dUnregister(ghInstance);
        if (nResult == IDOK)
            return TRUE;
        /* -1: the dialog could not be made; 0: the parent window is not one it can have. */
        if (nResult == -1 || nResult == 0)
            ReportNoDialog(nResult == -1 ? dwDialogError : ERROR_SUCCESS);
        else if (nResult == IDCANCEL)
            SetSetupError(ODBC_ERROR_USER_CANCELED, SETUP_ERROR_CANCELLED);
        return FALSE;
    }
    return StoreDsn(NULL);
}

static BOOL ConfigDsnInContext(HWND hwndParent, WORD fRequest, LPCSTR lpszDriver, LPCSTR lpszAttributes)
{
    BOOL fResult = TRUE;

    ClearSetupError();
    BeginDataSourceRequest();
    ghAttributes = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DsnAttributes));
    if (ghAttributes != NULL) {
        gpAttributes = (DsnAttributes *)GlobalLock(ghAttributes);
        if (gpAttributes == NULL) {
            GlobalFree(ghAttributes);
            ghAttributes = NULL;
        }
    }
    if (ghAttributes == NULL) {
        SetSetupError(ODBC_ERROR_OUT_OF_MEM, SETUP_ERROR_NO_MEMORY);
        PostSetupError();
        return FALSE;
    }

    if (lpszAttributes != NULL)
        ParseAttributeString(lpszAttributes);

    if (gpAttributes->slot[KEY_DSN].present == 1)
        strcpy(gszOriginalDSN, gpAttributes->slot[KEY_DSN].value);
    else
        gszOriginalDSN[0] = '\0';

    ghEngineSession = ENGINE_SESSION_NONE;

    /* A user who may not write the file is told so before anything is asked or looked up. */
    if (!CheckDataSourceFileRights(hwndParent))
        fResult = FALSE;
    else if (fRequest == ODBC_REMOVE_DSN || fRequest == ODBC_REMOVE_SYS_DSN)
        fResult = RemoveDsn(hwndParent);
    else
        fResult = AddOrConfigureDsn(hwndParent, fRequest, lpszDriver);

    GlobalUnlock(ghAttributes);
    GlobalFree(ghAttributes);
    ghAttributes = NULL;
    gpAttributes = NULL;
    EndDataSourceRequest();
    if (!fResult)
        PostSetupError();
    return fResult;
}

BOOL INSTAPI ConfigDSN(HWND hwndParent, WORD fRequest, LPCSTR lpszDriver, LPCSTR lpszAttributes)
{
    ULONG_PTR ulCookie = 0;
    BOOL fActive = ghActCtx != INVALID_HANDLE_VALUE && ActivateActCtx(ghActCtx, &ulCookie);
    int nBoxes = SetRequestBoxes(hwndParent != NULL ? BOXES_SHOWN : BOXES_SILENT);
    BOOL fResult = ConfigDsnInContext(hwndParent, fRequest, lpszDriver, lpszAttributes);
    SetRequestBoxes(nBoxes);
    if (fActive)
        DeactivateActCtx(0, ulCookie);
    return fResult;
}
