/* The DSN Setup dialog: name, description and named database of the data source being added
 * or configured, the list of the engine's named databases, and the doors to the Options and
 * Create Database dialogs, the connection test and the help file. OK hands the record over to
 * StoreDsn and closes only when the data source was stored. */
#include "dialogs/setup_dialog.h"

#include "core/attributes.h"
#include "core/config_dsn.h"
#include "core/store_dsn.h"
#include "core/text.h"
#include "dialogs/create_dialog.h"
#include "dialogs/dialog_routines.h"
#include "dialogs/options_dialog.h"
#include "dialogs/test_connection.h"
#include "engine/catalogue.h"
#include "installer/odbc_installer.h"
#include "resources/resource.h"

#include <stdlib.h>
#include <string.h>

#define ODBC_INI "odbc.ini"
#define HELP_CONTEXT_SETUP 4
#define DSN_NAME_LIMIT 32
#define DESCRIPTION_LIMIT 80

/* The engine's own system database, never offered for a data source. */
#define SYSTEM_DATABASE_NAME "kestrinesysdb"

/* Tells a missing "Description" key from one that is stored empty. */
static const char kMissingDescription[] = "(()(^g-(1,((";

BOOL gfDatabaseCreated = FALSE;

/* One DSN Setup dialog exists at a time; its state is the module's. */
static BOOL gfDsnNameEntered = FALSE;
static BOOL gfDatabaseChosen = FALSE;

/* Reads a key of the data source's section into a slot's value. */
static void ReadStoredKey(int nKey, LPCSTR lpszKey, LPCSTR lpszDefault)
{
    SQLGetPrivateProfileString(Slot(KEY_DSN)->value, lpszKey, lpszDefault, Slot(nKey)->value,
                               ATTR_VALUE_SIZE, ODBC_INI);
}

/* A translator slot that the request did not give: empty for a new data source, as stored for
 * an existing one. */
static void FillTranslatorSlot(int nKey, LPCSTR lpszKey)
{
    AttrSlot *pSlot = Slot(nKey);

    if (pSlot->present == 1)
        return;
    if (gfNewDSN)
        pSlot->value[0] = '\0';
    else
        ReadStoredKey(nKey, lpszKey, "");
    pSlot->present = 1;
}

static void UpdateButtons(HWND hDlg)
{
    BOOL fEnable = gfDsnNameEntered && gfDatabaseChosen;
    EnableWindow(GetDlgItem(hDlg, IDOK), fEnable);
    EnableWindow(GetDlgItem(hDlg, IDC_TEST), fEnable);
}

/* A catalogue request failed: the fixed sentence and the engine's text for its status. */
static void ReportCatalogueFailure(HWND hDlg, WORD wStatus)
{
    ShowStatusMessage(hDlg, IDS_LIST_DATABASES_FAILED, wStatus, MB_ICONERROR);
}

/* The entry of the database box that holds exactly this name, case not regarded, or CB_ERR.
 * The box's own search finds names that merely begin with it; each find is kept only when its
 * text is as long as the name, and the search goes on from there until it comes round. */
static LRESULT FindDatabaseEntry(HWND hDlg, LPCSTR lpszName)
{
    size_t cbName = strlen(lpszName);
    LRESULT nFirst = SendDlgItemMessageA(hDlg, IDC_DATABASE, CB_SELECTSTRING, 0, (LPARAM)lpszName);
    LRESULT nIndex = nFirst;

    while (nIndex != CB_ERR) {
        char szEntry[ATTR_VALUE_SIZE];
        szEntry[0] = '\0';
        if (SendDlgItemMessageA(hDlg, IDC_DATABASE, CB_GETLBTEXT, (WPARAM)nIndex, (LPARAM)szEntry) != CB_ERR &&
            strlen(szEntry) == cbName)
            return nIndex;
        nIndex = SendDlgItemMessageA(hDlg, IDC_DATABASE, CB_SELECTSTRING, (WPARAM)nIndex, (LPARAM)lpszName);
        if (nIndex == nFirst)
            break;
    }
    /* The search selected what it found; a name that is not listed leaves nothing selected. */
    SendDlgItemMessageA(hDlg, IDC_DATABASE, CB_SETCURSEL, (WPARAM)-1, 0);
    return CB_ERR;
}

/* Lowers a database name for the system-database test. A name of ASCII letters only, as nearly
 * every catalogued name is, is lowered byte by byte; any other goes through the locale's wide
 * lowering. */
static void LowerDatabaseName(LPSTR lpszName, size_t cbSize)
{
    LPSTR p;

    for (p = lpszName; *p != '\0'; p++) {
        if ((unsigned char)*p >= 0x80) {
            LowerText(lpszName, cbSize);
            return;
        }
    }
    for (p = lpszName; *p != '\0'; p++) {
        if (*p >= 'A' && *p <= 'Z')
            *p = (char)(*p - 'A' + 'a');
    }
}

/* Adds the names of one slot-by-slot names list to the database box, all but the engine's own
 * system database. */
static void AddDatabaseNames(HWND hDlg, LPCSTR lpNames, DWORD cbNames, DWORD dwEntries)
{
    DWORD dwEntry;
    DWORD dwOffset;

    for (dwEntry = 0, dwOffset = 0; dwEntry < dwEntries && dwOffset < cbNames;
         dwEntry++, dwOffset += DATABASE_NAME_SLOT) {
        char szName[DATABASE_NAME_SLOT + 1];
        char szLower[DATABASE_NAME_SLOT + 1];
        size_t cbName = 0;

        /* A name of a whole slot has no NUL of its own; a slot cut by the returned size ends
         * there. */
        while (cbName < DATABASE_NAME_SLOT && dwOffset + cbName < cbNames && lpNames[dwOffset + cbName] != '\0')
            cbName++;
        memcpy(szName, lpNames + dwOffset, cbName);
        szName[cbName] = '\0';

        strcpy(szLower, szName);
        LowerDatabaseName(szLower, sizeof(szLower));
        if (strstr(szLower, SYSTEM_DATABASE_NAME) != NULL)
            continue;
        SendDlgItemMessageA(hDlg, IDC_DATABASE, CB_ADDSTRING, 0, (LPARAM)szName);
    }
}

/* Fills the database box from the catalogue. FALSE, after telling the user, when the count or
 * the names cannot be had.
 *
 * The count is 16 bits wide, so a catalogue may hold more names than it says; a list that comes
 * back cut with its whole room filled goes on with twice the room, asking for the names after
 * the last one delivered, so that every database can still be chosen and none is fetched
 * twice. An engine that does not continue answers with the list from its start again; that
 * answer is dropped and the list stays as it was first cut. */
static BOOL FillDatabaseList(HWND hDlg)
{
    DWORD dwCount = 0;
    DWORD cbRoom;
    DWORD cbNames = 0;
    LPSTR lpNames = NULL;
    WORD wStatus;

    wStatus = GetNamedDatabaseCount(ghEngineSession, (WORD)gnEngineKind, &dwCount);
    if (wStatus != 0) {
        ReportCatalogueFailure(hDlg, wStatus);
        return FALSE;
    }
    if (dwCount == 0)
        return TRUE;

    cbRoom = dwCount * DATABASE_NAME_SLOT;
    for (;;) {
        DWORD cbAsked;
        LPSTR lpPart;
        LPSTR lpLarger = (LPSTR)realloc(lpNames, (size_t)cbRoom + 1);
        if (lpLarger == NULL) {
            if (lpNames == NULL)
                wStatus = STATUS_CATALOGUE_NO_MEMORY;
            break;
        }
        lpNames = lpLarger;
        lpPart = lpNames + cbNames;
        memset(lpPart, 0, (size_t)(cbRoom - cbNames) + 1);
        /* The first slot of the request names where to continue. */
        if (cbNames >= DATABASE_NAME_SLOT)
            memcpy(lpPart, lpPart - DATABASE_NAME_SLOT, DATABASE_NAME_SLOT);

        cbAsked = cbRoom - cbNames;
        wStatus = GetNamedDatabaseList(ghEngineSession, (WORD)gnEngineKind, &cbAsked, lpPart);
        if (cbNames > 0) {
            if (wStatus != 0 && wStatus != STATUS_LIST_TRUNCATED) {
                /* The names delivered before stay; the list is only cut short. */
                memset(lpPart, 0, (size_t)(cbRoom - cbNames) + 1);
                wStatus = STATUS_LIST_TRUNCATED;
                break;
            }
            if (cbAsked >= DATABASE_NAME_SLOT &&
                (memcmp(lpPart, lpPart - DATABASE_NAME_SLOT, DATABASE_NAME_SLOT) == 0 ||
                 memcmp(lpPart, lpNames, DATABASE_NAME_SLOT) == 0)) {
                memset(lpPart, 0, (size_t)(cbRoom - cbNames) + 1);
                wStatus = STATUS_LIST_TRUNCATED;
                break;
            }
        }
        if (cbAsked < cbRoom - cbNames)
            memset(lpPart + cbAsked, 0, (size_t)(cbRoom - cbNames - cbAsked));
        cbNames += cbAsked;
        if (wStatus != STATUS_LIST_TRUNCATED || cbNames < cbRoom || cbNames % DATABASE_NAME_SLOT != 0 ||
            cbRoom > 0x7FFFFFFF / 2)
            break;
        cbRoom *= 2;
    }

    if (wStatus != 0 && wStatus != STATUS_LIST_TRUNCATED) {
        free(lpNames);
        ReportCatalogueFailure(hDlg, wStatus);
        return FALSE;
    }

    AddDatabaseNames(hDlg, lpNames, cbNames, cbNames / DATABASE_NAME_SLOT + 1);
    free(lpNames);
    return TRUE;
}

static void SelectStoredDatabase(HWND hDlg)
{
    AttrSlot *pDbq = Slot(KEY_DBQ);
    LRESULT nIndex;

    gfDatabaseChosen = FALSE;
    if (pDbq->present != 1)
        return;

    nIndex = FindDatabaseEntry(hDlg, pDbq->value);
    if (nIndex == CB_ERR) {
        char szMessage[ATTR_VALUE_SIZE];

        pDbq->present = 0;
        FormatStringText(szMessage, IDS_STORED_DATABASE_MISSING, Slot(KEY_DSN)->value);
        ShowMessage(hDlg, szMessage, MB_ICONERROR);
        return;
    }
    SendDlgItemMessageA(hDlg, IDC_DATABASE, CB_SETCURSEL, (WPARAM)nIndex, 0);
    gfDatabaseChosen = TRUE;
}

static BOOL InitSetupDialog(HWND hDlg)
{
    AttrSlot *pSlot;

    gfDsnNameEntered = FALSE;
    gfDatabaseChosen = FALSE;
    /* A flag left by a Create Database dialog of an earlier DSN Setup dialog is not this one's. */
    gfDatabaseCreated = FALSE;

    CenterDialog(hDlg);

    pSlot = Slot(KEY_DSN);
    if (pSlot->present != 1)
        pSlot->value[0] = '\0';
    SetDlgItemTextA(hDlg, IDC_DSN_NAME, pSlot->value);
    SendDlgItemMessageA(hDlg, IDC_DSN_NAME, EM_LIMITTEXT, DSN_NAME_LIMIT, 0);

    pSlot = Slot(KEY_DESC);
    if (pSlot->present != 1) {
        if (gfNewDSN) {
            CopyAttrValue(pSlot->value, NewDataSourceDefault(KEY_DESC));
        } else {
            ReadStoredKey(KEY_DESC, "Description", kMissingDescription);
            if (strcmp(pSlot->value, kMissingDescription) == 0) {
                CopyAttrValue(pSlot->value, NewDataSourceDefault(KEY_DESC));
                ShowStringMessage(hDlg, IDS_NO_DESCRIPTION, MB_ICONERROR);
            }
        }
        pSlot->present = 1;
    }
    SetDlgItemTextA(hDlg, IDC_DSN_DESCRIPTION, pSlot->value);
    SendDlgItemMessageA(hDlg, IDC_DSN_DESCRIPTION, EM_LIMITTEXT, DESCRIPTION_LIMIT, 0);

    pSlot = Slot(KEY_OPENMODE);
    if (pSlot->present != 1) {
        if (gfNewDSN) {
            CopyAttrValue(pSlot->value, NewDataSourceDefault(KEY_OPENMODE));
        } else {
            ReadStoredKey(KEY_OPENMODE, "OpenMode", "");
            if (pSlot->value[0] == '\0') {
                CopyAttrValue(pSlot->value, NewDataSourceDefault(KEY_OPENMODE));
                ShowStringMessage(hDlg, IDS_OPEN_MODE_RESET, MB_ICONINFORMATION);
            }
        }
        pSlot->present = 1;
    }

    FillTranslatorSlot(KEY_TRANSLATEDLL, "TranslationDLL");
    FillTranslatorSlot(KEY_TRANSLATEOPTION, "TranslationOption");

    pSlot = Slot(KEY_DBQ);
    if (pSlot->present != 1 && !gfNewDSN) {
        ReadStoredKey(KEY_DBQ, "DBQ", "");
        pSlot->present = pSlot->value[0] != '\0';
    }

    if (!FillDatabaseList(hDlg))
        return FALSE;
    SelectStoredDatabase(hDlg);

    gfDsnNameEntered = Slot(KEY_DSN)->value[0] != '\0';
    UpdateButtons(hDlg);
    return TRUE;
}

static BOOL RunCreateDatabase(HWND hDlg)
{
    BOOL fResult = TRUE;
    INT_PTR nResult = DialogBoxParamA(ghInstance, MAKEINTRESOURCEA(IDD_CREATE_DATABASE), hDlg, CreateDlgProc, 0);

    if (nResult != IDOK) {
        fResult = FALSE;
    } else if (gfDatabaseCreated) {
        /* The Create Database dialog left the new database's name in the DBQ slot. */
        LPCSTR lpszName = Slot(KEY_DBQ)->value;
        LRESULT nIndex;

        if (SendDlgItemMessageA(hDlg, IDC_DATABASE, CB_ADDSTRING, 0, (LPARAM)lpszName) == CB_ERR)
            return FALSE;
        nIndex = FindDatabaseEntry(hDlg, lpszName);
        if (nIndex != CB_ERR)
            SendDlgItemMessageA(hDlg, IDC_DATABASE, CB_SETCURSEL, (WPARAM)nIndex, 0);
        gfDatabaseChosen = TRUE;
        gfDatabaseCreated = FALSE;
    }
    UpdateButtons(hDlg);
    return fResult;
}

static BOOL StoreFromDialog(HWND hDlg)
{
    BOOL fStored;

    ShowCursorById(IDC_WAIT);
    GetDlgItemTextA(hDlg, IDC_DSN_NAME, Slot(KEY_DSN)->value, ATTR_VALUE_SIZE);
    GetDlgItemTextA(hDlg, IDC_DSN_DESCRIPTION, Slot(KEY_DESC)->value, ATTR_VALUE_SIZE);
    GetDlgItemTextA(hDlg, IDC_DATABASE, Slot(KEY_DBQ)->value, ATTR_VALUE_SIZE);
    TrimTrailingWhitespace(Slot(KEY_DBQ)->value, ATTR_VALUE_SIZE);
    Slot(KEY_DBQ)->present = 1;
    Slot(KEY_DESC)->present = 1;

    fStored = StoreDsn(hDlg);
    ShowCursorById(IDC_ARROW);

    if (!fStored)
        return FALSE;
    EndDialog(hDlg, IDOK);
    return fStored;
}

static BOOL OnSetupCommand(HWND hDlg, WPARAM wParam)
{
    switch (LOWORD(wParam)) {
    case IDC_DSN_NAME:
        if (HIWORD(wParam) == EN_CHANGE) {
            char szName[ATTR_VALUE_SIZE];
            memset(szName, 0, sizeof(szName));
            GetDlgItemTextA(hDlg, IDC_DSN_NAME, szName, sizeof(szName));
            gfDsnNameEntered = szName[0] != '\0';
            UpdateButtons(hDlg);
        }
        return TRUE;
    case IDC_DATABASE:
        if (HIWORD(wParam) == CBN_SELCHANGE) {
            gfDatabaseChosen = TRUE;
            UpdateButtons(hDlg);
        }
        return TRUE;
    case IDC_CREATE:
        return RunCreateDatabase(hDlg);
    case IDC_TEST:
        GetDlgItemTextA(hDlg, IDC_DATABASE, Slot(KEY_DBQ)->value, ATTR_VALUE_SIZE);
        TestConnection(hDlg);
        return TRUE;
    case IDC_HELP_BUTTON:
        WinHelpA(hDlg, HELP_FILE, HELP_CONTEXT, HELP_CONTEXT_SETUP);
        return TRUE;
    case IDC_OPTIONS:
        DialogBoxParamA(ghInstance, MAKEINTRESOURCEA(IDD_OPTIONS), hDlg, OptionsDlgProc, 0);
        return TRUE;
    case IDOK:
        return StoreFromDialog(hDlg);
    case IDCANCEL:
        EndDialog(hDlg, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

/* The dialog procedure of template 108: its result is IDOK once the data source is stored,
 * IDCANCEL when the user gave up and nothing was written. */
INT_PTR CALLBACK SetupDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR nFrameResult;

    if (HandleFrameMessage(hDlg, uMsg, wParam, lParam, &nFrameResult))
        return nFrameResult;

    switch (uMsg) {
    case WM_HELP:
        WinHelpA(hDlg, HELP_FILE, HELP_CONTEXT, HELP_CONTEXT_SETUP);
        return TRUE;
    case WM_INITDIALOG:
        return InitSetupDialog(hDlg);
    case WM_COMMAND:
        return OnSetupCommand(hDlg, wParam);
    default:
        return FALSE;
    }
}

/* A modeless help window that centres itself and goes away on OK or Cancel. */
INT_PTR CALLBACK HelpDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;

    switch (uMsg) {
    case WM_INITDIALOG:
        CenterDialog(hDlg);
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            DestroyWindow(hDlg);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}
