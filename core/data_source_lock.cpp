#include "core/data_source_lock.h"

#include "core/setup_error.h"
#include "core/text.h"
#include "installer/odbc_installer.h"

#include <stdio.h>

#include <cstring>

/* The installer's room for a file name, and a little more. */
#define DATA_SOURCE_FILE_SIZE 4112

/* A request waits for the lock on the file, then finds the file replaced by the request that
 * held it: it locks the new one. Each such turn is another request done, so with many writers a
 * request may take many turns; beyond this many something else is wrong. */
#define LOCK_TRIES 10000

/* A copy is named after its file and lies beside it: ".kestrine-<file>-<process>.<time>", the
 * file's name given as a number, since the installers take a name that holds "odbc.ini" for the
 * file of their mode and one that holds "odbcinst" for their drivers' registry. */
static const CHAR szCopyMark[] = ".kestrine-";

/* The copy of the current request and the file it replaces. */
static CHAR gszCopy[DATA_SOURCE_FILE_SIZE + 64];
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

/* FNV-1a of the file's own name, in hexadecimal: letters that can spell neither name. */
static void NameOfFile(LPCSTR lpszTarget, LPSTR lpszNumber, size_t cbNumber)
{
    unsigned long long nHash = 1469598103934665603ULL;
    for (const char *p = lpszTarget + PathFolderLength(lpszTarget); *p != '\0'; p++) {
        nHash ^= (unsigned char)*p;
        nHash *= 1099511628211ULL;
    }
    snprintf(lpszNumber, cbNumber, "%016llx", nHash);
}

static BOOL NamesAnInstallerFile(LPCSTR lpszPath)
{
    return strstr(lpszPath, "odbc.ini") != NULL || strstr(lpszPath, "ODBC.INI") != NULL ||
           strstr(lpszPath, "odbcinst") != NULL || strstr(lpszPath, "ODBCINST") != NULL;
}

/* Whether a file name of the folder is a copy of this file: the mark, the file's number, a dash,
 * and two numbers. */
static BOOL IsCopyName(LPCSTR lpszName, LPCSTR lpszPrefix)
{
    size_t cbPrefix = strlen(lpszPrefix);
    if (strncmp(lpszName, lpszPrefix, cbPrefix) != 0)
        return FALSE;
    const char *p = lpszName + cbPrefix;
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
 * while this request holds its lock, so every one of them is stale. `lpszFolder` ends in "/". */
static void RemoveStaleCopies(LPCSTR lpszFolder, LPCSTR lpszPrefix)
{
    CHAR szPattern[DATA_SOURCE_FILE_SIZE + 64];
    CHAR szStale[DATA_SOURCE_FILE_SIZE + 320];
    WIN32_FIND_DATAA found;

    if (snprintf(szPattern, sizeof(szPattern), "%s%s*", lpszFolder, lpszPrefix) >= (int)sizeof(szPattern))
        return;
    HANDLE hFind = FindFirstFileA(szPattern, &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!IsCopyName(found.cFileName, lpszPrefix) ||
            snprintf(szStale, sizeof(szStale), "%s%s", lpszFolder, found.cFileName) >= (int)sizeof(szStale))
            continue;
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
    CHAR szFolder[DATA_SOURCE_FILE_SIZE];
    CHAR szNumber[20];
    CHAR szPrefix[48];

    gszCopy[0] = '\0';
    DWORD nLength = GetFinalPathNameByHandleA(hLocked, gszTarget, sizeof(gszTarget), 0);
    size_t cbFolder = nLength == 0 || nLength >= sizeof(gszTarget) ? 0 : PathFolderLength(gszTarget);
    if (cbFolder == 0)
        return;
    memcpy(szFolder, gszTarget, cbFolder);
    szFolder[cbFolder] = '\0';
    if (NamesAnInstallerFile(szFolder))
        return;
    NameOfFile(gszTarget, szNumber, sizeof(szNumber));
    snprintf(szPrefix, sizeof(szPrefix), "%s%s-", szCopyMark, szNumber);
    RemoveStaleCopies(szFolder, szPrefix);

    /* A name of its own for each request, even of a process that loads the library anew for
     * each: the installer keeps what it read of a file by its name for a while, and must never
     * answer from an earlier request's copy. */
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    unsigned long long nNow = ((unsigned long long)now.dwHighDateTime << 32) | now.dwLowDateTime;
    int nCopy = snprintf(gszCopy, sizeof(gszCopy), "%s%s%lu.%llu", szFolder, szPrefix,
                         (unsigned long)GetCurrentProcessId(), nNow);
    if (nCopy < 0 || nCopy >= (int)sizeof(gszCopy) || !CopyFileA(gszTarget, gszCopy, TRUE)) {
        gszCopy[0] = '\0';
        return;
    }
    SetDataSourceFileCopy(gszCopy, fSystem);
}

/* The copy's data is on disk before it takes the file's name, so that a power loss leaves the
 * old file or the whole new one. */
static BOOL FlushCopy(void)
{
    HANDLE hCopy = CreateFileA(gszCopy, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, NULL);
    if (hCopy == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL fFlushed = FlushFileBuffers(hCopy);
    CloseHandle(hCopy);
    return fFlushed;
}

/* The copy takes the file's place once it is on disk; a copy nothing was written to goes. */
static BOOL FinishCopy(void)
{
    if (gszCopy[0] == '\0')
        return TRUE;
    BOOL fWritten = ClearDataSourceFileCopy();
    BOOL fResult = TRUE;
    if (fWritten && (!FlushCopy() || !MoveFileExA(gszCopy, gszTarget, MOVEFILE_REPLACE_EXISTING))) {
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
