/* The Add data file location dialog, which hands one typed or browsed location back to the
 * Create Database dialog through the Data file locations slot, and the folder browser that
 * fills the location boxes of both dialogs. Neither checks that a folder exists: the engine
 * does, when the database is created. */
#include "dialogs/add_dialog.h"

#include "core/attributes.h"
#include "core/config_dsn.h"
#include "core/text.h"
#include "dialogs/dialog_routines.h"
#include "resources/resource.h"

#include <shlobj.h>

#include <string.h>

#define LOCATION_LIMIT ATTR_VALUE_MAX

extern "C" INT_PTR CALLBACK AddDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    if (uMsg == WM_INITDIALOG) {
        SendDlgItemMessageA(hDlg, IDC_LOCATION, EM_LIMITTEXT, LOCATION_LIMIT, 0);
        return TRUE;
    }
    if (uMsg != WM_COMMAND)
        return FALSE;

    switch (LOWORD(wParam)) {
    case IDC_LOCATION:
        if (HIWORD(wParam) == EN_CHANGE) {
            char szText[ATTR_VALUE_SIZE];
            szText[0] = '\0';
            GetDlgItemTextA(hDlg, IDC_LOCATION, szText, sizeof(szText));
            EnableWindow(GetDlgItem(hDlg, IDOK), szText[0] != '\0');
        }
        return TRUE;
    case IDC_BROWSE_LOCATION:
        BrowseForLocation(hDlg, wParam);
        return TRUE;
    case IDOK: {
        LPSTR lpszLocation = Slot(KEY_DATAFILES)->value;
        lpszLocation[0] = '\0';
        GetDlgItemTextA(hDlg, IDC_LOCATION, lpszLocation, ATTR_VALUE_SIZE);
        EndDialog(hDlg, IDOK);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(hDlg, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

/* The shell could give no path for the chosen item: the system's description of why, when it
 * has one, and the sentence of our own. */
static void ReportNoPath(HWND hDlg)
{
    char szMessage[ATTR_VALUE_SIZE];
    char szSentence[ATTR_VALUE_SIZE];
    DWORD dwError = GetLastError();
    LPSTR lpszDescription = NULL;

    szMessage[0] = '\0';
    LoadStringA(ghInstance, IDS_NO_VALID_DIRECTORY, szSentence, sizeof(szSentence));
    if (dwError != 0 &&
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, NULL, dwError,
                       MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), (LPSTR)&lpszDescription, 0, NULL) != 0 &&
        lpszDescription != NULL)
        CopyText(szMessage, lpszDescription, ATTR_VALUE_MAX);
    if (lpszDescription != NULL)
        LocalFree(lpszDescription);
    AppendText(szMessage, szSentence, ATTR_VALUE_MAX);
    ShowMessage(hDlg, szMessage, MB_OK | MB_ICONINFORMATION);
}

BOOL BrowseForLocation(HWND hDlg, WPARAM wParam)
{
    char szTitle[ATTR_VALUE_SIZE];
    char szDisplayName[MAX_PATH];
    char szPath[MAX_PATH];
    BROWSEINFOA browseInfo;
    LPITEMIDLIST pItem;
    BOOL fChosen;

    LoadStringA(ghInstance, IDS_BROWSE_TITLE, szTitle, sizeof(szTitle));

    memset(&browseInfo, 0, sizeof(browseInfo));
    browseInfo.hwndOwner = NULL;
    browseInfo.pidlRoot = NULL;
    browseInfo.pszDisplayName = szDisplayName;
    browseInfo.lpszTitle = szTitle;
    browseInfo.ulFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS;
    browseInfo.lpfn = NULL;
    browseInfo.lParam = 0;
    browseInfo.iImage = 0;

    pItem = SHBrowseForFolderA(&browseInfo);
    if (pItem == NULL)
        return FALSE;

    szPath[0] = '\0';
    fChosen = SHGetPathFromIDListA(pItem, szPath);
    if (fChosen)
        SetDlgItemTextA(hDlg, LOWORD(wParam) == IDC_BROWSE_DICTIONARY ? IDC_DICTIONARY : IDC_LOCATION, szPath);
    else
        ReportNoPath(hDlg);
    /* The item is the shell's, handed to us to release. */
    ILFree(pItem);
    return fChosen;
}
