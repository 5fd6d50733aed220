/* The Create Database dialog: the new named database's name, integrity, binding, security
 * policy, dictionary location and data file locations, sent to the engine as one create
 * request. The dialog closes only when the engine created the database; the name then waits
 * in the DBQ slot for the DSN Setup dialog, which lists and selects it.
 *
 * The dictionary location is always one of the data file locations: the list holds one entry
 * that mirrors the dictionary box (gszMirroredDictionary is its text), replaced whenever the
 * box changes. */
#include "dialogs/create_dialog.h"

#include "core/attributes.h"
#include "core/config_dsn.h"
#include "core/text.h"
#include "dialogs/add_dialog.h"
#include "dialogs/dialog_routines.h"
#include "dialogs/setup_dialog.h"
#include "engine/catalogue.h"
#include "resources/resource.h"

#include <string.h>

#define HELP_CONTEXT_CREATE 0
#define DATABASE_NAME_LIMIT 20
#define DICTIONARY_LIMIT 255
#define LOCATIONS_EXTENT 3500
/* The most selected entries that are read at once. */
#define SELECTION_MAX 512
#define DICTIONARY_PATTERN "\\*.ddf"

/* The state of the one Create Database dialog, cleared each time it opens. */
static BOOL gfNameGiven = FALSE;
static BOOL gfDictionaryGiven = FALSE;
static BOOL gfLocationsGiven = FALSE;
static char gszMirroredDictionary[ATTR_VALUE_SIZE];

/* The security policies of the combo box, in its order, with the values the engine takes. */
static const struct {
    UINT uStringId;
    BYTE bPolicy;
} kSecurityPolicies[] = {
    {IDS_SECURITY_CLASSIC, SECURITY_POLICY_CLASSIC},
    {IDS_SECURITY_MIXED, SECURITY_POLICY_MIXED},
    {IDS_SECURITY_DATABASE, SECURITY_POLICY_DATABASE},
};

static LRESULT SendLocations(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return SendDlgItemMessageA(hDlg, IDC_DATA_LOCATIONS, uMsg, wParam, lParam);
}

static BOOL BoxHasText(HWND hDlg, int nId, LPSTR lpszText)
{
    lpszText[0] = '\0';
    GetDlgItemTextA(hDlg, nId, lpszText, ATTR_VALUE_SIZE);
    return lpszText[0] != '\0';
}

static void EnableOk(HWND hDlg, BOOL fEnable)
{
    EnableWindow(GetDlgItem(hDlg, IDOK), fEnable);
}

static void UpdateOk(HWND hDlg)
{
    EnableOk(hDlg, gfNameGiven && gfDictionaryGiven && gfLocationsGiven);
}

/* After an entry left the list: an empty list leaves OK nothing to send. */
static void CheckListEmptied(HWND hDlg)
{
    if (SendLocations(hDlg, LB_GETCOUNT, 0, 0) <= 0) {
        gfLocationsGiven = FALSE;
        EnableOk(hDlg, FALSE);
    }
}

static BOOL AnyLocationSelected(HWND hDlg)
{
    INT aSelected[SELECTION_MAX];
    return SendLocations(hDlg, LB_GETSELITEMS, SELECTION_MAX, (LPARAM)aSelected) > 0;
}

static void InitDialog(HWND hDlg)
{
    size_t i;

    gfNameGiven = FALSE;
    gfDictionaryGiven = FALSE;
    gfLocationsGiven = FALSE;
    gszMirroredDictionary[0] = '\0';

    EnableOk(hDlg, FALSE);
    SendDlgItemMessageA(hDlg, IDC_DATABASE_NAME, EM_LIMITTEXT, DATABASE_NAME_LIMIT, 0);
    SendDlgItemMessageA(hDlg, IDC_DICTIONARY, EM_LIMITTEXT, DICTIONARY_LIMIT, 0);
    SendLocations(hDlg, LB_SETHORIZONTALEXTENT, LOCATIONS_EXTENT, 0);
    CheckDlgButton(hDlg, IDC_INTEGRITY, BST_CHECKED);
    CheckDlgButton(hDlg, IDC_BOUND, BST_UNCHECKED);

    SendDlgItemMessageA(hDlg, IDC_SECURITY_POLICY, CB_RESETCONTENT, 0, 0);
    for (i = 0; i < sizeof(kSecurityPolicies) / sizeof(kSecurityPolicies[0]); i++) {
        char szPolicy[ATTR_VALUE_SIZE];
        LoadStringA(ghInstance, kSecurityPolicies[i].uStringId, szPolicy, sizeof(szPolicy));
        SendDlgItemMessageA(hDlg, IDC_SECURITY_POLICY, CB_ADDSTRING, 0, (LPARAM)szPolicy);
    }
    SendDlgItemMessageA(hDlg, IDC_SECURITY_POLICY, CB_SETCURSEL, 0, 0);
}

/* The dictionary box changed: its new text replaces the entry that mirrored the old one. */
static void DictionaryChanged(HWND hDlg)
{
    char szText[ATTR_VALUE_SIZE];
    LRESULT nMirror;

    gfDictionaryGiven = BoxHasText(hDlg, IDC_DICTIONARY, szText);
    gfLocationsGiven = gfDictionaryGiven;
    EnableOk(hDlg, gfNameGiven && gfDictionaryGiven);

    /* An empty mirror stands for no entry; no listed location is empty. */
    if (gszMirroredDictionary[0] != '\0') {
        nMirror = SendLocations(hDlg, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)gszMirroredDictionary);
        if (nMirror != LB_ERR)
            SendLocations(hDlg, LB_DELETESTRING, (WPARAM)nMirror, 0);
    }
    if (szText[0] != '\0')
        SendLocations(hDlg, LB_ADDSTRING, 0, (LPARAM)szText);
    strcpy(gszMirroredDictionary, szText);
}

static void AddLocation(HWND hDlg)
{
    AttrSlot *pLocations = Slot(KEY_DATAFILES);

    if (DialogBoxParamA(ghInstance, MAKEINTRESOURCEA(IDD_ADD_LOCATION), hDlg, AddDlgProc, 0) == IDOK)
        SendLocations(hDlg, LB_ADDSTRING, 0, (LPARAM)pLocations->value);
    pLocations->value[0] = '\0';
    gfLocationsGiven = SendLocations(hDlg, LB_GETCOUNT, 0, 0) > 0;
    UpdateOk(hDlg);
}

static void DeleteLocations(HWND hDlg)
{
    INT aSelected[SELECTION_MAX];
    LRESULT nSelected = SendLocations(hDlg, LB_GETSELITEMS, SELECTION_MAX, (LPARAM)aSelected);

    /* The list hands out the indexes in ascending order; deleting from the highest keeps the
     * others valid. */
    while (nSelected > 0) {
        nSelected--;
        SendLocations(hDlg, LB_DELETESTRING, (WPARAM)aSelected[nSelected], 0);
    }
    EnableWindow(GetDlgItem(hDlg, IDC_DELETE_LOCATION), AnyLocationSelected(hDlg));
    CheckListEmptied(hDlg);
}

/* Joins every entry of the list, in list order, with ";" between two entries. FALSE when the
 * whole would not fit ATTR_VALUE_MAX characters: a cut list would create the database with
 * locations the user did not give, so it is never sent. */
static BOOL JoinLocations(HWND hDlg, LPSTR lpszJoined)
{
    LRESULT nCount = SendLocations(hDlg, LB_GETCOUNT, 0, 0);
    LRESULT nEntry;
    size_t cbJoined = 0;

    lpszJoined[0] = '\0';
    for (nEntry = 0; nEntry < nCount; nEntry++) {
        char szEntry[ATTR_VALUE_SIZE];
        LRESULT cbEntry = SendLocations(hDlg, LB_GETTEXTLEN, (WPARAM)nEntry, 0);
        size_t cbSeparator = nEntry > 0 ? 1 : 0;

        if (cbEntry < 0 || cbEntry > ATTR_VALUE_MAX || cbJoined + cbSeparator + (size_t)cbEntry > ATTR_VALUE_MAX)
            return FALSE;
        /* The length was checked first: the entry's text fits the buffer it is read into. */
        szEntry[0] = '\0';
        SendLocations(hDlg, LB_GETTEXT, (WPARAM)nEntry, (LPARAM)szEntry);
        szEntry[cbEntry] = '\0';
        if (cbSeparator)
            lpszJoined[cbJoined++] = ';';
        strcpy(lpszJoined + cbJoined, szEntry);
        cbJoined += strlen(szEntry);
    }
    return TRUE;
}

/* Sets the createDictionary flag of an unbound database: the user is asked only when its folder
 * exists and holds no dictionary files, and Yes sets it. FALSE when the user cancelled (or
 * could not be asked): nothing is to be sent. */
static BOOL AskAndSetCreateDictionary(HWND hDlg, LPCSTR lpszDictionary)
{
    char szPattern[ATTR_VALUE_SIZE + sizeof(DICTIONARY_PATTERN)];
    WIN32_FIND_DATAA findData;
    HANDLE hFind;
    int nAnswer;

    strcpy(szPattern, lpszDictionary);
    strcat(szPattern, DICTIONARY_PATTERN);
    hFind = FindFirstFileA(szPattern, &findData);
    if (hFind != INVALID_HANDLE_VALUE) {
        FindClose(hFind);
        return TRUE;
    }
    if (GetLastError() != ERROR_FILE_NOT_FOUND)
        return TRUE;

    nAnswer = ShowStringMessage(hDlg, IDS_ASK_CREATE_DICTIONARY, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (nAnswer == IDYES)
        gDatabaseFlags.createDictionary = 1;
    return nAnswer == IDYES || nAnswer == IDNO;
}

static BYTE SelectedSecurityPolicy(HWND hDlg)
{
    char szSelected[ATTR_VALUE_SIZE];
    LRESULT nSelected = SendDlgItemMessageA(hDlg, IDC_SECURITY_POLICY, CB_GETCURSEL, 0, 0);
    size_t i;

    szSelected[0] = '\0';
    if (nSelected != CB_ERR &&
        SendDlgItemMessageA(hDlg, IDC_SECURITY_POLICY, CB_GETLBTEXTLEN, (WPARAM)nSelected, 0) <= ATTR_VALUE_MAX)
        SendDlgItemMessageA(hDlg, IDC_SECURITY_POLICY, CB_GETLBTEXT, (WPARAM)nSelected, (LPARAM)szSelected);
    for (i = 0; i < sizeof(kSecurityPolicies) / sizeof(kSecurityPolicies[0]); i++) {
        char szPolicy[ATTR_VALUE_SIZE];
        LoadStringA(ghInstance, kSecurityPolicies[i].uStringId, szPolicy, sizeof(szPolicy));
        if (strcmp(szSelected, szPolicy) == 0)
            return kSecurityPolicies[i].bPolicy;
    }
    return SECURITY_POLICY_CLASSIC;
}

static void ReportCreateFailure(HWND hDlg, WORD wStatus)
{
    switch (wStatus) {
    case STATUS_DUPLICATE_DATABASE:
        ShowStringMessage(hDlg, IDS_DUPLICATE_DATABASE, MB_OK | MB_ICONERROR);
        return;
    case STATUS_DICTIONARY_PATH_MISSING:
        ShowStringMessage(hDlg, IDS_DICTIONARY_PATH_MISSING, MB_OK | MB_ICONERROR);
        return;
    case STATUS_DICTIONARY_SHARED:
        ShowStringMessage(hDlg, gDatabaseFlags.bound ? IDS_BOUND_DICTIONARY_SHARED : IDS_DICTIONARY_SHARED,
                          MB_OK | MB_ICONEXCLAMATION);
        return;
    case STATUS_DICTIONARY_FILES_EXIST:
        ShowStringMessage(hDlg, IDS_DICTIONARY_FILES_EXIST, MB_OK | MB_ICONINFORMATION);
        return;
    default:
        ShowStatusMessage(hDlg, IDS_CREATE_DATABASE_FAILED, wStatus, MB_OK | MB_ICONERROR);
        return;
    }
}

/* OK: one create request from what the dialog holds. Any outcome but success leaves the dialog
 * open with the user's input in place. */
static void CreateDatabase(HWND hDlg)
{
    char szLocations[ATTR_VALUE_SIZE];
    LPSTR lpszName = Slot(KEY_DBQ)->value;
    LPSTR lpszDictionary = Slot(KEY_DICTIONARY)->value;
    LPSTR lpszDataLocations = Slot(KEY_DATAFILES)->value;
    WORD wStatus;

    ShowCursorById(IDC_WAIT);
    lpszName[0] = '\0';
    GetDlgItemTextA(hDlg, IDC_DATABASE_NAME, lpszName, ATTR_VALUE_SIZE);
    lpszDictionary[0] = '\0';
    GetDlgItemTextA(hDlg, IDC_DICTIONARY, lpszDictionary, ATTR_VALUE_SIZE);
    /* The dictionary location is also one of the data file locations, which reach the engine
     * joined by ";": a ";" of its own would split it into two locations. */
    if (strchr(lpszDictionary, ';') != NULL) {
        ShowStringMessage(hDlg, IDS_DICTIONARY_HOLDS_SEPARATOR, MB_OK | MB_ICONERROR);
        ShowCursorById(IDC_ARROW);
        return;
    }

    lpszDataLocations[0] = '\0';
    if (!JoinLocations(hDlg, szLocations)) {
        ShowStringMessage(hDlg, IDS_LOCATIONS_TOO_LONG, MB_OK | MB_ICONERROR);
        ShowCursorById(IDC_ARROW);
        return;
    }
    strcpy(lpszDataLocations, szLocations);

    memset(&gDatabaseFlags, 0, sizeof(gDatabaseFlags));
    gDatabaseFlags.integrityEnforced = IsDlgButtonChecked(hDlg, IDC_INTEGRITY) == BST_CHECKED ? 1 : 0;
    if (IsDlgButtonChecked(hDlg, IDC_BOUND) == BST_CHECKED) {
        gDatabaseFlags.bound = 1;
        gDatabaseFlags.createDictionary = 1;
    } else if (!AskAndSetCreateDictionary(hDlg, lpszDictionary)) {
        ShowCursorById(IDC_ARROW);
        return;
    }
    gDatabaseFlags.securityPolicy = SelectedSecurityPolicy(hDlg);

    wStatus = CreateNamedDatabase(ghEngineSession, (WORD)gnEngineKind, lpszName, &gDatabaseFlags,
                                  (DWORD)strlen(lpszDictionary), lpszDictionary,
                                  (DWORD)strlen(lpszDataLocations), lpszDataLocations);
    if (wStatus == 0) {
        gfDatabaseCreated = TRUE;
        EndDialog(hDlg, IDOK);
    } else {
        ReportCreateFailure(hDlg, wStatus);
    }
    ShowCursorById(IDC_ARROW);
}

static BOOL OnCommand(HWND hDlg, WPARAM wParam)
{
    char szText[ATTR_VALUE_SIZE];
    WORD wNotification = HIWORD(wParam);

    switch (LOWORD(wParam)) {
    case IDC_DATABASE_NAME:
        if (wNotification == EN_CHANGE) {
            gfNameGiven = BoxHasText(hDlg, IDC_DATABASE_NAME, szText);
            UpdateOk(hDlg);
        }
        return TRUE;
    case IDC_DICTIONARY:
        if (wNotification == EN_CHANGE) {
            DictionaryChanged(hDlg);
        } else if (wNotification == EN_KILLFOCUS) {
            BoxHasText(hDlg, IDC_DICTIONARY, szText);
            strcpy(gszMirroredDictionary, szText);
        }
        return TRUE;
    case IDC_DATA_LOCATIONS:
        if (wNotification == LBN_SELCHANGE)
            EnableWindow(GetDlgItem(hDlg, IDC_DELETE_LOCATION), AnyLocationSelected(hDlg));
        return TRUE;
    case IDC_BROWSE_DICTIONARY:
        BrowseForLocation(hDlg, wParam);
        CheckListEmptied(hDlg);
        return TRUE;
    case IDC_ADD_LOCATION:
        AddLocation(hDlg);
        return TRUE;
    case IDC_DELETE_LOCATION:
        DeleteLocations(hDlg);
        return TRUE;
    case IDC_HELP_BUTTON:
        WinHelpA(hDlg, HELP_FILE, HELP_CONTEXT, HELP_CONTEXT_CREATE);
        return TRUE;
    case IDCANCEL:
        EndDialog(hDlg, IDCANCEL);
        return TRUE;
    case IDOK:
        CreateDatabase(hDlg);
        return TRUE;
    default:
        return FALSE;
    }
}

extern "C" INT_PTR CALLBACK CreateDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR nFrameResult;

    if (HandleFrameMessage(hDlg, uMsg, wParam, lParam, &nFrameResult))
        return nFrameResult;

    switch (uMsg) {
    case WM_INITDIALOG:
        InitDialog(hDlg);
        return TRUE;
    case WM_COMMAND:
        return OnCommand(hDlg, wParam);
    case WM_HELP:
        WinHelpA(hDlg, HELP_FILE, HELP_CONTEXT, HELP_CONTEXT_CREATE);
        return TRUE;
    default:
        return FALSE;
    }
}
