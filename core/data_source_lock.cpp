#include "core/data_source_lock.h"

#include "core/setup_error.h"
#include "core/text.h"
#include "installer/odbc_installer.h"

#include <talwin/file_exchange.h>
#include <talwin/file_rights.h>
#include <talwin/process_liveness.h>

#include <stdio.h>
#include <stdlib.h>

#include <cstring>

/* The installer's room for a file name, and a little more. */
#define DATA_SOURCE_FILE_SIZE 4112

/* The file's name may come to stand for a file of another folder (a link changed) while a request
 * waits for the lock of the folder: it then locks the new folder. */
#define LOCK_TRIES 100

/* How often a request is made again when another program changed the file while it ran: an
 * editor saving it every few milliseconds is a lot already. */
#define REQUEST_TURNS 20

/* A copy is named after its file and lies beside it: ".kestrine-<file>-<machine>-<process>.<time>",
 * the file's name given as a number, since the installers take a name that holds "odbc.ini" for
 * the file of their mode and one that holds "odbcinst" for their drivers' registry. Copies of an
 * earlier release have no machine: ".kestrine-<file>-<process>.<time>". */
static const CHAR szCopyMark[] = ".kestrine-";

/* A copy of another machine (a shared folder) is taken for a leftover once it has been left alone
 * this long: no request of ours takes a minute. 100 ns units. */
#define FOREIGN_COPY_AGE (10ULL * 60ULL * 10000000ULL)

/* The copy of the current request, the file it replaces, and that file as it was when copied. */
static CHAR gszCopy[DATA_SOURCE_FILE_SIZE + 64];
static CHAR gszTarget[DATA_SOURCE_FILE_SIZE];
static BY_HANDLE_FILE_INFORMATION gTargetSeen;
/* The request writes the file itself, and what it found there was read to check it by. */
static BOOL gfInPlace = FALSE;
static BOOL gfInPlaceChecked = FALSE;
/* Another program changed the file while the request ran; the turns the request has had. */
static BOOL gfChangedMeanwhile = FALSE;
static int gnTurns = 0;

typedef enum { COPY_MADE, COPY_IN_PLACE, COPY_REFUSED, COPY_FILE_CHANGED } COPY_OUTCOME;

static unsigned long long FileTimeValue(const FILETIME *pTime)
{
    return ((unsigned long long)pTime->dwHighDateTime << 32) | pTime->dwLowDateTime;
}

/* The same file, unchanged: the same inode, size, last write and last change of its own. */
static BOOL SameFileVersion(const BY_HANDLE_FILE_INFORMATION *pFirst, const BY_HANDLE_FILE_INFORMATION *pSecond)
{
    return pFirst->dwVolumeSerialNumber == pSecond->dwVolumeSerialNumber &&
           pFirst->nFileIndexHigh == pSecond->nFileIndexHigh && pFirst->nFileIndexLow == pSecond->nFileIndexLow &&
           pFirst->nFileSizeHigh == pSecond->nFileSizeHigh && pFirst->nFileSizeLow == pSecond->nFileSizeLow &&
           FileTimeValue(&pFirst->ftLastWriteTime) == FileTimeValue(&pSecond->ftLastWriteTime) &&
           FileTimeValue(&pFirst->ftCreationTime) == FileTimeValue(&pSecond->ftCreationTime);
}

static BOOL LookAtFile(LPCSTR lpszFile, BY_HANDLE_FILE_INFORMATION *pInfo)
{
    HANDLE hFile = CreateFileA(lpszFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL fSeen = GetFileInformationByHandle(hFile, pInfo);
    CloseHandle(hFile);
    return fSeen;
}

/* Whether the file under its name is still the one the request copied. */
static BOOL TargetUnchanged(void)
{
    BY_HANDLE_FILE_INFORMATION now;
    return LookAtFile(gszTarget, &now) && SameFileVersion(&now, &gTargetSeen);
}

/* The folder of a full path, its separator kept at the end; FALSE when it has none. */
static BOOL FolderOf(LPCSTR lpszPath, LPSTR lpszFolder, size_t cbFolder)
{
    size_t cbKept = PathFolderLength(lpszPath);
    if (cbKept == 0 || cbKept + 1 > cbFolder)
        return FALSE;
    memcpy(lpszFolder, lpszPath, cbKept);
    lpszFolder[cbKept] = '\0';
    return TRUE;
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

/* Who made a copy, as its name says: the machine (0 in an earlier release's name, taken for this
 * one), the process and the time. */
typedef struct tagCopyOwner {
    unsigned long nMachine;
    unsigned long nProcess;
    unsigned long long nTime;
} COPY_OWNER;

static BOOL AllDigits(const char *pchStart, const char *pchEnd, BOOL fHex)
{
    if (pchStart >= pchEnd)
        return FALSE;
    for (const char *p = pchStart; p < pchEnd; p++) {
        BOOL fDigit = *p >= '0' && *p <= '9';
        if (!fDigit && !(fHex && *p >= 'a' && *p <= 'f'))
            return FALSE;
    }
    return TRUE;
}

/* Whether a file name of the folder is a copy of this file: the mark, the file's number, a dash,
 * the machine's number and a dash (not in an earlier release's), and two numbers. */
static BOOL ReadCopyName(LPCSTR lpszName, LPCSTR lpszPrefix, COPY_OWNER *pOwner)
{
    size_t cbPrefix = strlen(lpszPrefix);
    if (strncmp(lpszName, lpszPrefix, cbPrefix) != 0)
        return FALSE;
    const char *pszRest = lpszName + cbPrefix;
    const char *pszDash = strchr(pszRest, '-');
    pOwner->nMachine = 0;
    if (pszDash != NULL) {
        if (!AllDigits(pszRest, pszDash, TRUE) || pszDash - pszRest > 8)
            return FALSE;
        pOwner->nMachine = strtoul(pszRest, NULL, 16);
        pszRest = pszDash + 1;
    }
    const char *pszDot = strchr(pszRest, '.');
    if (pszDot == NULL || !AllDigits(pszRest, pszDot, FALSE) || !AllDigits(pszDot + 1, pszRest + strlen(pszRest), FALSE))
        return FALSE;
    pOwner->nProcess = strtoul(pszRest, NULL, 10);
    pOwner->nTime = strtoull(pszDot + 1, NULL, 10);
    return TRUE;
}

/* Whether the request that made the copy may still run. Every request of ours on this file holds
 * the lock that this one holds now, so one of this machine runs only if it is of a release that
 * locked otherwise; a process of that number that started later is not it. Another machine's
 * processes cannot be asked: its copy is a leftover when nobody has touched it for long. */
static BOOL CopyOwnerMayRun(const COPY_OWNER *pOwner, const WIN32_FIND_DATAA *pFound)
{
    unsigned long nHere = talwin::MachineMark();
    if (pOwner->nMachine == 0 || pOwner->nMachine == nHere)
        return talwin::ProcessMayStillRun(pOwner->nProcess, pOwner->nTime);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    unsigned long long nWritten = FileTimeValue(&pFound->ftLastWriteTime);
    return FileTimeValue(&now) < nWritten + FOREIGN_COPY_AGE;
}

/* Copies left by requests that were killed before they ended. `lpszFolder` ends in a separator. */
static void RemoveStaleCopies(LPCSTR lpszFolder, LPCSTR lpszPrefix)
{
    CHAR szPattern[DATA_SOURCE_FILE_SIZE + 64];
    CHAR szStale[DATA_SOURCE_FILE_SIZE + 320];
    WIN32_FIND_DATAA found;
    COPY_OWNER owner;

    if (snprintf(szPattern, sizeof(szPattern), "%s%s*", lpszFolder, lpszPrefix) >= (int)sizeof(szPattern))
        return;
    HANDLE hFind = FindFirstFileA(szPattern, &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!ReadCopyName(found.cFileName, lpszPrefix, &owner) || CopyOwnerMayRun(&owner, &found) ||
            snprintf(szStale, sizeof(szStale), "%s%s", lpszFolder, found.cFileName) >= (int)sizeof(szStale))
            continue;
        DeleteFileA(szStale);
    } while (FindNextFileA(hFind, &found));
    FindClose(hFind);
}

/* The system's words for an error, without their last full stop and line break. */
static void SystemReason(DWORD dwError, LPSTR lpszReason, DWORD cbReason)
{
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, dwError, 0, lpszReason,
                       cbReason, NULL) == 0)
        snprintf(lpszReason, cbReason, "error %lu", (unsigned long)dwError);
    size_t nLength = strlen(lpszReason);
    while (nLength > 0 && strchr(".\r\n ", lpszReason[nLength - 1]) != NULL)
        lpszReason[--nLength] = '\0';
}

/* "<text about the file> (<the system's reason>); nothing was written." */
static void RecordFileFailure(LPCSTR lpszFormat, LPCSTR lpszFile, DWORD dwError)
{
    CHAR szReason[256];
    CHAR szText[DATA_SOURCE_FILE_SIZE + 512];

    SystemReason(dwError, szReason, sizeof(szReason));
    int nLength = snprintf(szText, sizeof(szText), lpszFormat, lpszFile);
    if (nLength > 0 && (size_t)nLength < sizeof(szText))
        snprintf(szText + nLength, sizeof(szText) - (size_t)nLength, " (%s)%s", szReason, SETUP_ERROR_NOTHING_WRITTEN);
    SetSetupError(ODBC_ERROR_REQUEST_FAILED, szText);
}

/* The installer writes the file itself; what it holds now is read to check the result by. */
static COPY_OUTCOME WriteInPlace(void)
{
    gfInPlace = TRUE;
    gfInPlaceChecked = BeginDataSourceJournal(gszTarget);
    return COPY_IN_PLACE;
}

/* The request's reads and writes go to a copy of the file, beside the file itself (behind any
 * link), which takes the file's place whole when the request ends: a request killed at any instant
 * leaves the file as it was, and other programs never read a file half rewritten. Writing in place
 * is only for a copy that could not take the file's place as it is: a folder the user may not
 * write to, a file of more than one name (a copy would leave the other names on the old file), an
 * owner, group or rights that the copy cannot be given. A disk that takes no copy takes no
 * rewrite in place either: the request is refused. */
static COPY_OUTCOME BeginCopy(BOOL fSystem)
{
    CHAR szFolder[DATA_SOURCE_FILE_SIZE];
    CHAR szNumber[20];
    CHAR szPrefix[48];

    gszCopy[0] = '\0';
    gfInPlace = FALSE;
    gfInPlaceChecked = FALSE;
    if (!FolderOf(gszTarget, szFolder, sizeof(szFolder)) || NamesAnInstallerFile(szFolder))
        return WriteInPlace();
    NameOfFile(gszTarget, szNumber, sizeof(szNumber));
    snprintf(szPrefix, sizeof(szPrefix), "%s%s-", szCopyMark, szNumber);
    RemoveStaleCopies(szFolder, szPrefix);
    if (gTargetSeen.nNumberOfLinks > 1)
        return WriteInPlace();

    /* A name of its own for each request, even of a process that loads the library anew for
     * each: the installer keeps what it read of a file by its name for a while, and must never
     * answer from an earlier request's copy. */
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    int nCopy = snprintf(gszCopy, sizeof(gszCopy), "%s%s%08lx-%lu.%llu", szFolder, szPrefix, talwin::MachineMark(),
                         (unsigned long)GetCurrentProcessId(), FileTimeValue(&now));
    if (nCopy < 0 || nCopy >= (int)sizeof(gszCopy)) {
        gszCopy[0] = '\0';
        return WriteInPlace();
    }
    if (!CopyFileA(gszTarget, gszCopy, TRUE)) {
        DWORD dwError = GetLastError();
        gszCopy[0] = '\0';
        if (dwError == ERROR_ACCESS_DENIED)
            return WriteInPlace();
        /* Another program has just put a new file under the name. */
        if (dwError == ERROR_FILE_NOT_FOUND)
            return COPY_FILE_CHANGED;
        RecordFileFailure(SETUP_ERROR_NOT_COPIED, gszTarget, dwError);
        return COPY_REFUSED;
    }
    /* The copy is of the file as it was seen, and can stand for it as it is. */
    if (!TargetUnchanged()) {
        DeleteFileA(gszCopy);
        gszCopy[0] = '\0';
        return COPY_FILE_CHANGED;
    }
    if (!talwin::SameOwnerAndRights(gszCopy, gszTarget)) {
        DeleteFileA(gszCopy);
        gszCopy[0] = '\0';
        return WriteInPlace();
    }
    if (!BeginDataSourceJournal(gszCopy)) {
        DeleteFileA(gszCopy);
        gszCopy[0] = '\0';
        RecordFileFailure(SETUP_ERROR_NOT_COPIED, gszTarget, ERROR_NOT_ENOUGH_MEMORY);
        return COPY_REFUSED;
    }
    SetDataSourceFileCopy(gszCopy, fSystem);
    return COPY_MADE;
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
    DWORD dwError = GetLastError();
    CloseHandle(hCopy);
    SetLastError(dwError);
    return fFlushed;
}

/* Whether the file now under the copy's name is the one the copy was made from. A rename changes
 * a file's own change time, so only the inode, size and last write count. */
static BOOL DisplacedTheFileCopied(void)
{
    BY_HANDLE_FILE_INFORMATION displaced;
    return LookAtFile(gszCopy, &displaced) && displaced.dwVolumeSerialNumber == gTargetSeen.dwVolumeSerialNumber &&
           displaced.nFileIndexHigh == gTargetSeen.nFileIndexHigh && displaced.nFileIndexLow == gTargetSeen.nFileIndexLow &&
           displaced.nFileSizeHigh == gTargetSeen.nFileSizeHigh && displaced.nFileSizeLow == gTargetSeen.nFileSizeLow &&
           FileTimeValue(&displaced.ftLastWriteTime) == FileTimeValue(&gTargetSeen.ftLastWriteTime);
}

/* The copy takes the file's place once it is whole and on disk, and only over the file it was
 * made from; a copy nothing was written to goes. */
static BOOL FinishCopy(void)
{
    BOOL fWritten = ClearDataSourceFileCopy() || DataSourceJournalHasChanges();
    BOOL fResult = FALSE;

    if (!fWritten) {
        fResult = TRUE;
    } else if (!DataSourceFileWrittenWhole(gszCopy)) {
        SetSetupErrorFormat(ODBC_ERROR_REQUEST_FAILED, SETUP_ERROR_NOT_WHOLE, gszTarget);
    } else if (!FlushCopy()) {
        RecordFileFailure(SETUP_ERROR_NOT_ON_DISK, gszTarget, GetLastError());
    } else if (!TargetUnchanged()) {
        gfChangedMeanwhile = TRUE;
        SetSetupErrorFormat(ODBC_ERROR_REQUEST_FAILED, SETUP_ERROR_CHANGED_MEANWHILE, gszTarget);
    } else if (talwin::ExchangeFiles(gszCopy, gszTarget)) {
        /* Another program may have put its file in place since the look: the one the copy's name
         * holds now is the one displaced, which goes back if it is not the one copied. */
        if (DisplacedTheFileCopied()) {
            DeleteFileA(gszCopy);
            gszCopy[0] = '\0';
            return TRUE;
        }
        talwin::ExchangeFiles(gszCopy, gszTarget);
        gfChangedMeanwhile = TRUE;
        SetSetupErrorFormat(ODBC_ERROR_REQUEST_FAILED, SETUP_ERROR_CHANGED_MEANWHILE, gszTarget);
    } else if (!MoveFileExA(gszCopy, gszTarget, MOVEFILE_REPLACE_EXISTING)) {
        SetSetupErrorFormat(ODBC_ERROR_REQUEST_FAILED, SETUP_ERROR_NOT_REPLACED, gszTarget);
    } else {
        gszCopy[0] = '\0';
        return TRUE;
    }
    DeleteFileA(gszCopy);
    gszCopy[0] = '\0';
    return fResult;
}

/* A file written in place is whole, or put back as the request found it (unless someone else has
 * put another file in its place since). */
static BOOL FinishInPlace(void)
{
    gfInPlace = FALSE;
    if (!gfInPlaceChecked || !DataSourceJournalHasChanges() || DataSourceFileWrittenWhole(gszTarget))
        return TRUE;
    BY_HANDLE_FILE_INFORMATION now;
    BOOL fSameFile = LookAtFile(gszTarget, &now) && now.nFileIndexHigh == gTargetSeen.nFileIndexHigh &&
                     now.nFileIndexLow == gTargetSeen.nFileIndexLow &&
                     now.dwVolumeSerialNumber == gTargetSeen.dwVolumeSerialNumber;
    BOOL fRestored = fSameFile && RestoreDataSourceFile(gszTarget);
    SetSetupErrorFormat(ODBC_ERROR_REQUEST_FAILED,
                        fRestored ? SETUP_ERROR_NOT_WHOLE_IN_PLACE : SETUP_ERROR_NOT_WHOLE_NOR_RESTORED, gszTarget);
    return FALSE;
}

/* A request that failed leaves the file as it found it: its copy goes unused, and a file written in
 * place gets its bytes back (unless someone else has put another file in its place since). The
 * failure the request recorded stands. */
static void AbandonRequest(void)
{
    if (gfInPlace) {
        gfInPlace = FALSE;
        BY_HANDLE_FILE_INFORMATION now;
        if (gfInPlaceChecked && LookAtFile(gszTarget, &now) && now.nFileIndexHigh == gTargetSeen.nFileIndexHigh &&
            now.nFileIndexLow == gTargetSeen.nFileIndexLow &&
            now.dwVolumeSerialNumber == gTargetSeen.dwVolumeSerialNumber && !DataSourceFileAsBefore(gszTarget))
            RestoreDataSourceFile(gszTarget);
        return;
    }
    if (gszCopy[0] == '\0')
        return;
    ClearDataSourceFileCopy();
    DeleteFileA(gszCopy);
    gszCopy[0] = '\0';
}

static void GiveBack(HANDLE hFolder)
{
    OVERLAPPED overlapped;
    memset(&overlapped, 0, sizeof(overlapped));
    UnlockFileEx(hFolder, 0, MAXDWORD, MAXDWORD, &overlapped);
    CloseHandle(hFolder);
}

/* The file's full name behind every link, from a handle of it. */
static BOOL FinalName(HANDLE hFile, LPSTR lpszName, DWORD cbName)
{
    DWORD nLength = GetFinalPathNameByHandleA(hFile, lpszName, cbName, 0);
    return nLength != 0 && nLength < cbName;
}

/* A folder as FolderOf gives it (with its last separator) and as the system names it. */
static BOOL SameFolderName(LPCSTR lpszWithSeparator, LPCSTR lpszFolder)
{
    size_t cbFolder = strlen(lpszFolder);
    if (cbFolder > 0 && (lpszFolder[cbFolder - 1] == '/' || lpszFolder[cbFolder - 1] == '\\'))
        cbFolder--;
    return strlen(lpszWithSeparator) == cbFolder + 1 && strncmp(lpszWithSeparator, lpszFolder, cbFolder) == 0;
}

BOOL LockDataSources(HANDLE *phLock)
{
    char szFile[DATA_SOURCE_FILE_SIZE];
    char szFolder[DATA_SOURCE_FILE_SIZE];
    char szLocked[DATA_SOURCE_FILE_SIZE];
    char szNow[DATA_SOURCE_FILE_SIZE];
    BOOL fSystem = FALSE;
    OVERLAPPED overlapped;

    *phLock = INVALID_HANDLE_VALUE;
    gfChangedMeanwhile = FALSE;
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
        BOOL fNamed = FinalName(hFile, gszTarget, sizeof(gszTarget)) && FolderOf(gszTarget, szFolder, sizeof(szFolder));
        CloseHandle(hFile);
        if (!fNamed) {
            SetSetupErrorFormat(ODBC_ERROR_REQUEST_FAILED, SETUP_ERROR_NOT_LOCKED, szFile);
            return FALSE;
        }

        HANDLE hFolder = CreateFileA(szFolder, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, NULL);
        memset(&overlapped, 0, sizeof(overlapped));
        if (hFolder == INVALID_HANDLE_VALUE ||
            !LockFileEx(hFolder, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &overlapped)) {
            if (hFolder != INVALID_HANDLE_VALUE)
                CloseHandle(hFolder);
            SetSetupErrorFormat(ODBC_ERROR_REQUEST_FAILED, SETUP_ERROR_NOT_LOCKED, szFile);
            return FALSE;
        }

        /* Under the lock: the file the name stands for now, which must still be of that folder. */
        hFile = CreateFileA(szFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                            fSystem ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (hFile == INVALID_HANDLE_VALUE) {
            GiveBack(hFolder);
            return TRUE;
        }
        BOOL fSameFolder = FinalName(hFile, gszTarget, sizeof(gszTarget)) && FolderOf(gszTarget, szNow, sizeof(szNow)) &&
                           FinalName(hFolder, szLocked, sizeof(szLocked)) && SameFolderName(szNow, szLocked) &&
                           GetFileInformationByHandle(hFile, &gTargetSeen);
        CloseHandle(hFile);
        if (!fSameFolder) {
            GiveBack(hFolder);
            continue;
        }
        switch (BeginCopy(fSystem)) {
        case COPY_MADE:
        case COPY_IN_PLACE:
            *phLock = hFolder;
            return TRUE;
        case COPY_REFUSED:
            EndDataSourceJournal();
            GiveBack(hFolder);
            return FALSE;
        case COPY_FILE_CHANGED:
            EndDataSourceJournal();
            GiveBack(hFolder);
            continue;
        }
    }
    SetSetupErrorFormat(ODBC_ERROR_REQUEST_FAILED, SETUP_ERROR_NOT_LOCKED, szFile);
    return FALSE;
}

BOOL UnlockDataSources(HANDLE hLock, BOOL fRequestDone)
{
    if (hLock == INVALID_HANDLE_VALUE)
        return TRUE;
    BOOL fResult = FALSE;
    if (!fRequestDone)
        AbandonRequest();
    else
        fResult = gfInPlace ? FinishInPlace() : gszCopy[0] == '\0' ? TRUE : FinishCopy();
    EndDataSourceJournal();
    GiveBack(hLock);
    if (gfChangedMeanwhile)
        gnTurns++;
    else
        gnTurns = 0;
    return fResult;
}

BOOL DataSourcesChangedMeanwhile(void)
{
    BOOL fAgain = gfChangedMeanwhile && gnTurns < REQUEST_TURNS;
    gfChangedMeanwhile = FALSE;
    if (!fAgain)
        gnTurns = 0;
    return fAgain;
}
