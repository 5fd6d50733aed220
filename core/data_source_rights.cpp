#include "core/data_source_rights.h"

#include "core/config_dsn.h"
#include "core/setup_error.h"
#include "core/text.h"
#include "installer/odbc_installer.h"
#include "resources/resource.h"

#include <stdio.h>

#include <cstring>

/* The installer's room for a file name, and a little more. */
#define RIGHTS_FILE_SIZE 4112

typedef enum { RIGHTS_GRANTED, RIGHTS_FILE_DENIED, RIGHTS_FOLDER_DENIED } FILE_RIGHTS;

/* The file the request began with: while it works on a copy, the installer's name is the copy's. */
static CHAR gszRightsFile[RIGHTS_FILE_SIZE];

/* Whether a new file can be made in the folder of lpszFile: a probe of a name of its own, made
 * and removed at once, so that the file's own name is never made here. */
static BOOL FolderTakesNewFile(LPCSTR lpszFile)
{
    CHAR szProbe[RIGHTS_FILE_SIZE + 64];
    const char *pszSlash = strrchr(lpszFile, '/');
    int cbFolder = pszSlash == NULL ? 0 : (int)(pszSlash - lpszFile) + 1;
    FILETIME now;

    GetSystemTimeAsFileTime(&now);
    int nProbe = snprintf(szProbe, sizeof(szProbe), "%.*s.kestrine-probe-%lu.%lu", cbFolder, lpszFile,
                          (unsigned long)GetCurrentProcessId(), (unsigned long)now.dwLowDateTime);
    if (nProbe < 0 || nProbe >= (int)sizeof(szProbe))
        return TRUE;
    HANDLE hProbe = CreateFileA(szProbe, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hProbe != INVALID_HANDLE_VALUE) {
        CloseHandle(hProbe);
        DeleteFileA(szProbe);
        return TRUE;
    }
    if (GetLastError() != ERROR_ACCESS_DENIED)
        return TRUE;
    /* The name may be a link to a file in another folder, still to be made: that folder decides.
     * Creating a name that exists (the link) fails without making anything. */
    HANDLE hFile = CreateFileA(lpszFile, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile != INVALID_HANDLE_VALUE) {
        CloseHandle(hFile);
        DeleteFileA(lpszFile);
        return TRUE;
    }
    return GetLastError() != ERROR_ACCESS_DENIED;
}

/* An open for writing changes nothing of the file: it tells whether the writes to come may be
 * made. A file that is missing is made by the installer, so its folder must take it. */
static FILE_RIGHTS SeeFileRights(LPCSTR lpszFile)
{
    HANDLE hFile = CreateFileA(lpszFile, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile != INVALID_HANDLE_VALUE) {
        CloseHandle(hFile);
        return RIGHTS_GRANTED;
    }
    DWORD dwError = GetLastError();
    if (dwError == ERROR_ACCESS_DENIED)
        return RIGHTS_FILE_DENIED;
    if (dwError == ERROR_FILE_NOT_FOUND && !FolderTakesNewFile(lpszFile))
        return RIGHTS_FOLDER_DENIED;
    return RIGHTS_GRANTED;
}

static void RecordDenied(FILE_RIGHTS rights, LPCSTR lpszFile)
{
    SetSetupErrorMessage(ODBC_ERROR_WRITING_SYSINFO_FAILED,
                         rights == RIGHTS_FILE_DENIED ? IDS_FILE_NOT_WRITABLE : IDS_FOLDER_NOT_WRITABLE, lpszFile,
                         NULL);
}

BOOL CheckDataSourceFileRights(HWND hwndOwner)
{
    BOOL fSystem = FALSE;

    gszRightsFile[0] = '\0';
    if (!GetDataSourceFileName(gszRightsFile, sizeof(gszRightsFile), &fSystem)) {
        gszRightsFile[0] = '\0';
        return TRUE;
    }
    FILE_RIGHTS rights = SeeFileRights(gszRightsFile);
    if (rights == RIGHTS_GRANTED)
        return TRUE;
    RecordDenied(rights, gszRightsFile);
    if (hwndOwner != NULL) {
        char szCaption[ATTR_VALUE_SIZE];
        char szMessage[ATTR_VALUE_SIZE];
        LoadStringA(ghInstance, IDS_SETUP_CAPTION, szCaption, sizeof(szCaption));
        FormatStringText(szMessage, rights == RIGHTS_FILE_DENIED ? IDS_FILE_NOT_WRITABLE : IDS_FOLDER_NOT_WRITABLE,
                         gszRightsFile);
        MessageBoxA(hwndOwner, szMessage, szCaption, MB_OK | MB_ICONERROR);
    }
    return FALSE;
}

BOOL RecordDataSourceFileDenied(void)
{
    CHAR szFile[RIGHTS_FILE_SIZE];
    BOOL fSystem = FALSE;

    if (gszRightsFile[0] != '\0')
        strcpy(szFile, gszRightsFile);
    else if (!GetDataSourceFileName(szFile, sizeof(szFile), &fSystem))
        return FALSE;
    FILE_RIGHTS rights = SeeFileRights(szFile);
    if (rights == RIGHTS_GRANTED)
        return FALSE;
    RecordDenied(rights, szFile);
    return TRUE;
}

void ReportDataSourceWriteFailure(void)
{
    if (!RecordDataSourceFileDenied())
        SetSetupErrorMessage(ODBC_ERROR_WRITING_SYSINFO_FAILED, IDS_FILE_NOT_WRITTEN,
                             gszRightsFile[0] != '\0' ? gszRightsFile : "odbc.ini", NULL);
}
