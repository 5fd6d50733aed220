#include "core/data_source_lock.h"

#include "core/setup_error.h"
#include "installer/odbc_installer.h"

#include <stdio.h>

#include <cstring>

/* The installer's room for a file name, and a little more. */
#define DATA_SOURCE_FILE_SIZE 4112

/* A request waits for the lock on the file, then finds the file replaced by the request that
 * held it: it locks the new one. Each such turn is another request done, so with many writers a
 * request may take many turns; beyond this many something else is wrong. */
#define LOCK_TRIES 10000

/* A copy is named after the file: "<file>.kestrine-<process>.<time>". */
static const CHAR szCopyMark[] = ".kestrine-";

/* The copy of the current request and the file it replaces. */
static CHAR gszCopy[DATA_SOURCE_FILE_SIZE + 32];
static CHAR gszTarget[DATA_SOURCE_FILE_SIZE];

static BOOL SameFile(HANDLE hFirst, HANDLE hSecond)
{
    BY_HANDLE_FILE_INFORMATION first;
    BY_HANDLE_FILE_INFORMATION second;

    if (!GetFileInformationByHandle(hFirst, &first) || !GetFileInformationByHandle(hSecond, &second))
        return FALSE;
    return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

/* Whether the name still stands for the locked file: the request that held the lock may have put
 * a new file in its place while this one waited. */
static BOOL NameStillLocked(LPCSTR lpszFile, HANDLE hLocked)
{
    HANDLE hNamed = CreateFileA(lpszFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, NULL);
    if (hNamed == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL fSame = SameFile(hNamed, hLocked);
    CloseHandle(hNamed);
    return fSame;
}

/* Whether a file name of the file's folder is one of its copies: the file's name, the mark, and
 * the two numbers. */
static BOOL IsCopyName(LPCSTR lpszName, LPCSTR lpszTargetName)
{
    size_t cbTarget = strlen(lpszTargetName);
    if (strncmp(lpszName, lpszTargetName, cbTarget) != 0 ||
        strncmp(lpszName + cbTarget, szCopyMark, sizeof(szCopyMark) - 1) != 0)
        return FALSE;
    const char *p = lpszName + cbTarget + sizeof(szCopyMark) - 1;
    int nDots = 0;
    if (*p == '\0')
        return FALSE;
    for (; *p != '\0'; p++) {
        if (*p == '.')
            nDots++;
        else if (*p < '0' || *p > '9')
            return FALSE;
    }
    return nDots == 1;
}

/* Copies left by requests that were killed before they ended: nobody else works on the file
 * while this request holds its lock, so every one of them is stale. */
static void RemoveStaleCopies(LPCSTR lpszTarget)
{
    CHAR szPattern[DATA_SOURCE_FILE_SIZE + 16];
    CHAR szStale[DATA_SOURCE_FILE_SIZE + 272];
    WIN32_FIND_DATAA found;

    const char *pszSlash = strrchr(lpszTarget, '/');
    if (pszSlash == NULL)
        return;
    size_t cbFolder = (size_t)(pszSlash - lpszTarget) + 1;
    if (snprintf(szPattern, sizeof(szPattern), "%s%s*", lpszTarget, szCopyMark) >= (int)sizeof(szPattern))
        return;
    HANDLE hFind = FindFirstFileA(szPattern, &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!IsCopyName(found.cFileName, pszSlash + 1) || cbFolder + strlen(found.cFileName) >= sizeof(szStale))
            continue;
        memcpy(szStale, lpszTarget, cbFolder);
        strcpy(szStale + cbFolder, found.cFileName);
        DeleteFileA(szStale);
    } while (FindNextFileA(hFind, &found));
    FindClose(hFind);
}

/* The request's reads and writes go to a copy of the file, beside the file itself (behind any
 * link), which takes the file's place whole when the request ends: a request killed at any instant
 * leaves the file as it was, and other programs never read a file half rewritten. Where no copy
 * can be made (a folder the user may not write to), the installer changes the file in place, as
 * it always does. */
static void BeginCopy(HANDLE hLocked, BOOL fSystem)
{
    gszCopy[0] = '\0';
    DWORD nLength = GetFinalPathNameByHandleA(hLocked, gszTarget, sizeof(gszTarget), 0);
    if (nLength == 0 || nLength >= sizeof(gszTarget))
        return;
    RemoveStaleCopies(gszTarget);
    /* A name of its own for each request, even of a process that loads the library anew for
     * each: the installer keeps what it read of a file by its name for a while, and must never
     * answer from an earlier request's copy. */
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    unsigned long long nNow = ((unsigned long long)now.dwHighDateTime << 32) | now.dwLowDateTime;
    int nCopy = snprintf(gszCopy, sizeof(gszCopy), "%s%s%lu.%llu", gszTarget, szCopyMark,
                         (unsigned long)GetCurrentProcessId(), nNow);
    if (nCopy < 0 || nCopy >= (int)sizeof(gszCopy) || !CopyFileA(gszTarget, gszCopy, TRUE)) {
        gszCopy[0] = '\0';
        return;
    }
    SetDataSourceFileCopy(gszCopy, fSystem);
}

/* The copy takes the file's place once it is on disk; a copy nothing was written to goes. */
static BOOL FinishCopy(void)
{
    if (gszCopy[0] == '\0')
        return TRUE;
    BOOL fWritten = ClearDataSourceFileCopy();
    BOOL fResult = TRUE;
    if (fWritten && !MoveFileExA(gszCopy, gszTarget, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        SetSetupErrorFormat(ODBC_ERROR_REQUEST_FAILED, SETUP_ERROR_NOT_REPLACED, gszTarget);
        fResult = FALSE;
    }
    if (!fResult || !fWritten)
        DeleteFileA(gszCopy);
    gszCopy[0] = '\0';
    return fResult;
}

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

    for (int nTry = 0; nTry < LOCK_TRIES; nTry++) {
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
        if (NameStillLocked(szFile, hFile)) {
            *phLock = hFile;
            BeginCopy(hFile, fSystem);
            return TRUE;
        }
        memset(&overlapped, 0, sizeof(overlapped));
        UnlockFileEx(hFile, 0, MAXDWORD, MAXDWORD, &overlapped);
        CloseHandle(hFile);
    }
    SetSetupErrorFormat(ODBC_ERROR_REQUEST_FAILED, SETUP_ERROR_NOT_LOCKED, szFile);
    return FALSE;
}

BOOL UnlockDataSources(HANDLE hLock)
{
    OVERLAPPED overlapped;

    if (hLock == INVALID_HANDLE_VALUE)
        return TRUE;
    BOOL fResult = FinishCopy();
    memset(&overlapped, 0, sizeof(overlapped));
    UnlockFileEx(hLock, 0, MAXDWORD, MAXDWORD, &overlapped);
    CloseHandle(hLock);
    return fResult;
}
