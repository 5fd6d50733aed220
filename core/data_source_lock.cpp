#include "core/data_source_lock.h"

#include "core/setup_error.h"
#include "installer/odbc_installer.h"

#include <cstring>

/* The installer's room for a file name, and a little more. */
#define DATA_SOURCE_FILE_SIZE 4112

BOOL LockDataSources(HANDLE *phLock)
{
    char szFile[DATA_SOURCE_FILE_SIZE];
    BOOL fSystem = FALSE;
    OVERLAPPED overlapped;

    *phLock = INVALID_HANDLE_VALUE;
    if (!GetDataSourceFileName(szFile, sizeof(szFile), &fSystem)) {
        /* A locking installer is written to by the file's full name: without it, no write can
         * be made, so the request ends here, saying why. */
        if (InstallerHoldsConfigLock()) {
            SetSetupError(ODBC_ERROR_REQUEST_FAILED, SETUP_ERROR_MODE_UNSEEN);
            return FALSE;
        }
        return TRUE;
    }

    /* A missing user file is made by the installer's first call anyway. */
    HANDLE hFile = CreateFileA(szFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                               fSystem ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return TRUE;

    memset(&overlapped, 0, sizeof(overlapped));
    if (!LockFileEx(hFile, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &overlapped)) {
        CloseHandle(hFile);
        SetSetupErrorFormat(ODBC_ERROR_REQUEST_FAILED, SETUP_ERROR_NOT_LOCKED, szFile);
        return FALSE;
    }
    *phLock = hFile;
    return TRUE;
}

void UnlockDataSources(HANDLE hLock)
{
    OVERLAPPED overlapped;

    if (hLock == INVALID_HANDLE_VALUE)
        return;
    memset(&overlapped, 0, sizeof(overlapped));
    UnlockFileEx(hLock, 0, MAXDWORD, MAXDWORD, &overlapped);
    CloseHandle(hLock);
}
