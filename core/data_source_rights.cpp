#include "core/data_source_rights.h"

#include "core/config_dsn.h"
#include "core/message_box.h"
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
static BOOL gfRightsSystem = FALSE;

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
    return GetLastError() != ERROR_ACCESS_DENIED;
}

/* Whether the folder names the file although it cannot be opened: a link to a file still to be
 * made, whose own folder decides. */
static BOOL NameIsThere(LPCSTR lpszFile)
{
    WIN32_FIND_DATAA found;
    HANDLE hFind = FindFirstFileA(lpszFile, &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    FindClose(hFind);
    return TRUE;
}

/* A user's file behind a link is made through the link by the request's lock, as the installer
 * would make it; whether the folder it lies in takes it is known only by making it. Before the
 * request nothing is made (the request may end for another reason): only once a write of the
 * installer failed is it tried. A system file that is missing is the installer's to refuse. */
static FILE_RIGHTS SeeLinkedFileRights(LPCSTR lpszFile, BOOL fSystem, BOOL fAfterFailure)
{
    if (fSystem || !fAfterFailure)
        return RIGHTS_GRANTED;
    HANDLE hFile = CreateFileA(lpszFile, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile != INVALID_HANDLE_VALUE) {
        CloseHandle(hFile);
        return RIGHTS_GRANTED;
    }
    return GetLastError() == ERROR_ACCESS_DENIED ? RIGHTS_FOLDER_DENIED : RIGHTS_GRANTED;
}

/* An open for writing changes nothing of the file: it tells whether the writes to come may be
 * made. A file that is missing is made by the installer, so its folder must take it. */
static FILE_RIGHTS SeeFileRights(LPCSTR lpszFile, BOOL fSystem, BOOL fAfterFailure)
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
    if (dwError != ERROR_FILE_NOT_FOUND)
        return RIGHTS_GRANTED;
    if (NameIsThere(lpszFile))
        return SeeLinkedFileRights(lpszFile, fSystem, fAfterFailure);
    return FolderTakesNewFile(lpszFile) ? RIGHTS_GRANTED : RIGHTS_FOLDER_DENIED;
}

static void RecordDenied(FILE_RIGHTS rights, LPCSTR lpszFile)
{
    SetSetupErrorMessage(ODBC_ERROR_WRITING_SYSINFO_FAILED,
                         rights == RIGHTS_FILE_DENIED ? IDS_FILE_NOT_WRITABLE : IDS_FOLDER_NOT_WRITABLE, lpszFile,
                         NULL);
}

BOOL CheckDataSourceFileRights(HWND hwndOwner)
{
    gszRightsFile[0] = '\0';
    if (!GetDataSourceFileName(gszRightsFile, sizeof(gszRightsFile), &gfRightsSystem)) {
        gszRightsFile[0] = '\0';
        return TRUE;
    }
    FILE_RIGHTS rights = SeeFileRights(gszRightsFile, gfRightsSystem, FALSE);
    if (rights == RIGHTS_GRANTED)
        return TRUE;
    RecordDenied(rights, gszRightsFile);
    if (hwndOwner != NULL) {
        char szCaption[ATTR_VALUE_SIZE];
        char szMessage[ATTR_VALUE_SIZE];
        LoadStringA(ghInstance, IDS_SETUP_CAPTION, szCaption, sizeof(szCaption));
        FormatStringText(szMessage, rights == RIGHTS_FILE_DENIED ? IDS_FILE_NOT_WRITABLE : IDS_FOLDER_NOT_WRITABLE,
                         gszRightsFile);
        SetupMessageBox(hwndOwner, szMessage, szCaption, MB_OK | MB_ICONERROR);
    }
    return FALSE;
}

BOOL RecordDataSourceFileDenied(void)
{
    CHAR szFile[RIGHTS_FILE_SIZE];
    BOOL fSystem = FALSE;

    if (gszRightsFile[0] != '\0') {
        strcpy(szFile, gszRightsFile);
        fSystem = gfRightsSystem;
    } else if (!GetDataSourceFileName(szFile, sizeof(szFile), &fSystem)) {
        return FALSE;
    }
    FILE_RIGHTS rights = SeeFileRights(szFile, fSystem, TRUE);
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
