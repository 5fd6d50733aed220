/* Which odbc.ini the installer's data-source functions use. The installer decides it by its
 * configuration mode: SQLConfigDataSource sets the system mode for the system request codes and
 * hands the setup library the user codes, so the request code alone does not tell.
 *
 * unixODBC names its two files through functions of its own (those its odbcinst -j prints them
 * with), so that ODBCINI, ODBCSYSINI and its built-in folders count exactly as they do for its
 * writes. iODBC names none: its files follow its documented rules, $ODBCINI or ~/.odbc.ini for
 * the user and $SYSODBCINI or /etc/odbc.ini for the system.
 *
 * An installer that holds its configuration lock across ConfigDSN (see InstallerHoldsConfigLock)
 * cannot be asked its mode from inside ConfigDSN: SQLGetConfigMode takes the same lock. Its
 * reading function without the lock still follows the mode, so the library lets it list the
 * sections of "odbc.ini" and watches which of the two files this process opens: the user's alone
 * in the user mode, the system's alone in the system mode, the user's and then the system's in
 * the mode of both (whose writes go to the user's file). What other processes open at that moment
 * never decides the file; where the system cannot tell this process's opens from theirs, the
 * section lists the reader gives for "odbc.ini" and for each file decide, and the request fails,
 * writing nothing, when neither tells (see LookAtConfigMode).
 *
 * Within a ConfigDSN call (BeginDataSourceRequest to EndDataSourceRequest) the file is named once
 * and kept: the mode that SQLConfigDataSource set is the request's, whatever the installer does to
 * it later. */
#include "installer/odbc_installer.h"

#include <talwin/file_opens.h>

#include <ctype.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

typedef BOOL(INSTAPI *PFN_SQLGetConfigMode)(UWORD *);
typedef BOOL (*PFN_DataSourceIniName)(char *, BOOL);

/* The installer's room for a file name is 4,096 characters; its user file name is its home
 * folder and a file name, formatted without a bound. */
#define INSTALLER_FILE_NAME_SIZE 8192

/* How often the mode is looked at before the request gives up, and the pause after a look that
 * told nothing (longer each time). */
#define MODE_PROBE_TRIES 6
#define MODE_PROBE_PAUSE_US 500

/* What iODBC's installer exports and no other installer does. */
#define IODBC_INSTALLER_MARK "iodbcinst_version"

static const CHAR szIodbcSystemFile[] = "/etc/odbc.ini";
static const CHAR szIodbcUserFile[] = "/.odbc.ini";

/* The file of the current ConfigDSN call, once a locking installer's mode has been watched. */
static CHAR gszRequestFile[INSTALLER_FILE_NAME_SIZE];
static BOOL gfRequestFileKnown = FALSE;
static BOOL gfRequestFileSystem = FALSE;
static BOOL gfInRequest = FALSE;

/* The copy of the data-source file that the current request works on, when it works on one. */
static CHAR gszFileCopy[INSTALLER_FILE_NAME_SIZE];
static BOOL gfFileCopySystem = FALSE;
static BOOL gfFileCopyWritten = FALSE;

void SetDataSourceFileCopy(LPCSTR lpszCopy, BOOL fSystem)
{
    gszFileCopy[0] = '\0';
    if (strlen(lpszCopy) < sizeof(gszFileCopy))
        strcpy(gszFileCopy, lpszCopy);
    gfFileCopySystem = fSystem;
    gfFileCopyWritten = FALSE;
}

BOOL ClearDataSourceFileCopy(void)
{
    BOOL fWritten = gfFileCopyWritten;
    gszFileCopy[0] = '\0';
    gfFileCopyWritten = FALSE;
    return fWritten;
}

BOOL DataSourceFileCopyInUse(void)
{
    return gszFileCopy[0] != '\0';
}

void NoteDataSourceFileWrite(void)
{
    gfFileCopyWritten = TRUE;
}

BOOL InstallerHoldsConfigLock(void)
{
    return FindUnlockedReader() != NULL;
}

static void ForgetDataSourceFileName(void)
{
    gfRequestFileKnown = FALSE;
    gszRequestFile[0] = '\0';
}

static BOOL PutFileName(LPSTR lpszFile, DWORD cbFile, LPCSTR lpszName)
{
    if (lpszName[0] == '\0' || strlen(lpszName) >= cbFile)
        return FALSE;
    strcpy(lpszFile, lpszName);
    return TRUE;
}

static BOOL UnixOdbcFileName(BOOL fSystem, LPSTR lpszName, DWORD cbName)
{
    PFN_DataSourceIniName pfnName = (PFN_DataSourceIniName)(UNTYPED_PROC)FindInstallerProc(
        fSystem ? "_odbcinst_SystemINI" : "_odbcinst_UserINI");
    if (pfnName == NULL || cbName < INSTALLER_FILE_NAME_SIZE)
        return FALSE;
    memset(lpszName, 0, cbName);
    if (!pfnName(lpszName, FALSE))
        return FALSE;
    lpszName[cbName - 1] = '\0';
    return lpszName[0] != '\0';
}

/* iODBC's rules, for the two files it would open. Without HOME there is no user file to name. */
static BOOL IodbcFileName(BOOL fSystem, LPSTR lpszName, DWORD cbName)
{
    const char *pszSet = getenv(fSystem ? "SYSODBCINI" : "ODBCINI");
    if (pszSet != NULL && pszSet[0] != '\0')
        return PutFileName(lpszName, cbName, pszSet);
    if (fSystem)
        return PutFileName(lpszName, cbName, szIodbcSystemFile);
    const char *pszHome = getenv("HOME");
    if (pszHome == NULL || pszHome[0] == '\0' || strlen(pszHome) + sizeof(szIodbcUserFile) > cbName)
        return FALSE;
    strcpy(lpszName, pszHome);
    strcat(lpszName, szIodbcUserFile);
    return TRUE;
}

static int AskConfigMode(void)
{
    UWORD wMode = ODBC_BOTH_DSN;
    PFN_SQLGetConfigMode pfnMode = (PFN_SQLGetConfigMode)(UNTYPED_PROC)FindInstallerProc("SQLGetConfigMode");
    if (pfnMode == NULL || !pfnMode(&wMode))
        return -1;
    return wMode;
}

/* Room for the section list of a file, for comparing the lists: a longer list is compared by its
 * first part, which the reader gives back cut at a name's end. */
#define SECTION_LIST_SIZE 65536

/* The section names the unlocked reader lists for `lpszFile` (the bare "odbc.ini" of the mode,
 * or a file by its full name), each in lower case as the installer compares them. */
static std::set<std::string> ListSections(PFN_SQLGetPrivateProfileString pfnRead, LPCSTR lpszFile)
{
    static CHAR szList[SECTION_LIST_SIZE];
    std::set<std::string> names;
    struct stat st;
    /* A missing file lists nothing, and the installer would post an error for it. */
    if (lpszFile[0] == '/' && stat(lpszFile, &st) != 0)
        return names;
    memset(szList, 0, sizeof(szList));
    int cbList = pfnRead(NULL, NULL, "", szList, sizeof(szList), lpszFile);
    if (cbList <= 0)
        return names;
    szList[sizeof(szList) - 1] = '\0';
    szList[sizeof(szList) - 2] = '\0';
    for (const CHAR *pch = szList; *pch != '\0'; pch += strlen(pch) + 1) {
        std::string name(pch);
        for (char &c : name)
            c = (char)tolower((unsigned char)c);
        names.insert(name);
    }
    return names;
}

static BOOL Includes(const std::set<std::string> &outer, const std::set<std::string> &inner)
{
    return std::includes(outer.begin(), outer.end(), inner.begin(), inner.end());
}

/* The mode as the section lists tell it, or -1. The reader lists the user's sections in the user
 * mode, the system's in the system mode, and in the mode of both the user's followed by those of
 * the system's that the user's lacks: unless the user's file holds no name that the system's
 * lacks, the system mode's list is told from the others'. The user mode and that of both write
 * the same file, so they need not be told apart. Each file's list is read before and after the
 * mode's, and a change meanwhile (another program's write) tells nothing. */
static int CompareSectionLists(PFN_SQLGetPrivateProfileString pfnRead, LPCSTR lpszUserFile, LPCSTR lpszSystemFile)
{
    const std::set<std::string> user = ListSections(pfnRead, lpszUserFile);
    const std::set<std::string> system = ListSections(pfnRead, lpszSystemFile);
    const std::set<std::string> mode = ListSections(pfnRead, ODBC_INI_NAME);
    if (ListSections(pfnRead, lpszUserFile) != user || ListSections(pfnRead, lpszSystemFile) != system)
        return -1;

    std::set<std::string> both = user;
    both.insert(system.begin(), system.end());
    if (!Includes(both, mode))
        return -1;
    if (!Includes(system, user))
        return mode == system ? ODBC_SYSTEM_DSN : Includes(mode, user) ? ODBC_USER_DSN : -1;
    return mode == user && user != system ? ODBC_USER_DSN : -1;
}

/* Lets the installer list the sections of "odbc.ini" once. */
static void ReadModeFile(PFN_SQLGetPrivateProfileString pfnRead)
{
    CHAR szSections[2];
    pfnRead(NULL, NULL, "", szSections, sizeof(szSections), ODBC_INI_NAME);
}

static int ModeOfOpenedFiles(const std::vector<int> &opened)
{
    if (opened.empty())
        return -1;
    if (opened.size() == 1)
        return opened[0] == 0 ? ODBC_USER_DSN : ODBC_SYSTEM_DSN;
    return ODBC_BOTH_DSN;
}

/* TRUE when a read in the mode of this file would have opened it: the reader opens its mode's
 * file, and makes it when it is missing and its folder takes new files. Only then does an open
 * seen of the other file alone tell that the mode was not this file's. */
static BOOL ReadWouldOpen(const std::string &file)
{
    struct stat st;
    if (stat(file.c_str(), &st) == 0)
        return TRUE;
    const std::string::size_type slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

/* The mode of a read that opened neither file: that of the one file it could not have opened, or
 * -1 when both or neither could have been. */
static int ModeOfNoOpen(const std::string (&files)[2])
{
    BOOL fUser = ReadWouldOpen(files[0]);
    BOOL fSystem = ReadWouldOpen(files[1]);
    if (fUser == fSystem)
        return -1;
    return fUser ? ODBC_SYSTEM_DSN : ODBC_USER_DSN;
}

/* A file's folder cannot be watched (it is missing): no look will tell. */
#define MODE_UNWATCHABLE -2

/* One look at the mode, -1 when it told nothing, or MODE_UNWATCHABLE.
 *
 * Where the system tells this process's opens from others' (fanotify), the files opened are the
 * mode's: the user's, the system's, or both for the mode of both (a host that calls ConfigDSN
 * itself, outside SQLConfigDataSource). A read that opened neither was in the mode of a file
 * that is missing and cannot be made (see ModeOfNoOpen); where that does not tell, the section
 * lists are asked.
 *
 * Elsewhere the opens are those of every process (inotify), and another program's open of a file
 * tells nothing of this request: the section lists decide where they can, and a single file
 * seen is taken only where they do not gainsay it and a read in the other file's mode would have
 * opened that one (so that the file seen is this read's). Two files seen, or lists that
 * contradict the one seen, ask again. */
static int LookAtConfigMode(PFN_SQLGetPrivateProfileString pfnRead, const std::string (&files)[2])
{
    auto own = talwin::FilesThisProcessOpenedDuring(files, [pfnRead] { ReadModeFile(pfnRead); });
    if (own) {
        int nMode = ModeOfOpenedFiles(*own);
        if (nMode < 0)
            nMode = ModeOfNoOpen(files);
        if (nMode < 0)
            return CompareSectionLists(pfnRead, files[0].c_str(), files[1].c_str());
        /* SQLConfigDataSource sets the user or the system mode, never both: two files are
         * believed only when the lists do not say the system's alone (another thread of this
         * process may have opened the user's). */
        if (nMode == ODBC_BOTH_DSN && CompareSectionLists(pfnRead, files[0].c_str(), files[1].c_str()) == ODBC_SYSTEM_DSN)
            return -1;
        return nMode;
    }

    auto any = talwin::FilesOpenedDuring(files, [pfnRead] { ReadModeFile(pfnRead); });
    if (!any)
        return MODE_UNWATCHABLE;
    if (any->empty())
        return ModeOfNoOpen(files);
    int nListed = CompareSectionLists(pfnRead, files[0].c_str(), files[1].c_str());
    int nSeen = any->size() == 1 && ReadWouldOpen(files[1 - (*any)[0]]) ? ModeOfOpenedFiles(*any) : -1;
    if (nListed >= 0)
        return nSeen < 0 || (nSeen == ODBC_SYSTEM_DSN) == (nListed == ODBC_SYSTEM_DSN) ? nListed : -1;
    return nSeen;
}

/* -1 when the mode could not be seen. */
static int WatchConfigMode(LPCSTR lpszUserFile, LPCSTR lpszSystemFile)
{
    PFN_SQLGetPrivateProfileString pfnRead = FindUnlockedReader();
    if (pfnRead == NULL)
        return -1;

    const std::string files[2] = {lpszUserFile, lpszSystemFile};
    for (int nTry = 0; nTry < MODE_PROBE_TRIES; nTry++) {
        int nMode = LookAtConfigMode(pfnRead, files);
        if (nMode >= 0)
            return nMode;
        if (nMode == MODE_UNWATCHABLE)
            return -1;
        /* Out of step with a program that reads the files in a loop. */
        usleep(MODE_PROBE_PAUSE_US * (nTry + 1));
    }
    return -1;
}

/* The file as the installer's mode names it now: watched on a locking installer, asked of the
 * others. */
static BOOL FindDataSourceFileName(LPSTR lpszName, DWORD cbName, BOOL *pfSystem)
{
    CHAR szUser[INSTALLER_FILE_NAME_SIZE];
    CHAR szSystem[INSTALLER_FILE_NAME_SIZE];
    BOOL fUnixOdbc = FindInstallerProc("_odbcinst_UserINI") != NULL;
    int nMode;

    if (fUnixOdbc && InstallerHoldsConfigLock()) {
        if (!UnixOdbcFileName(FALSE, szUser, sizeof(szUser)) || !UnixOdbcFileName(TRUE, szSystem, sizeof(szSystem)))
            return FALSE;
        nMode = WatchConfigMode(szUser, szSystem);
        if (nMode < 0)
            return FALSE;
        *pfSystem = nMode == ODBC_SYSTEM_DSN;
        return PutFileName(lpszName, cbName, *pfSystem ? szSystem : szUser);
    }

    /* An installer that is neither unixODBC's nor iODBC's keeps its data sources where it
     * pleases (the system's registry): no file of ours can stand for them. */
    if (!fUnixOdbc && FindInstallerProc(IODBC_INSTALLER_MARK) == NULL)
        return FALSE;

    nMode = AskConfigMode();
    if (nMode < 0)
        return FALSE;
    /* In the user mode and in the mode of both the installer writes the user's file (its first
     * choice, which it makes when it is missing). */
    *pfSystem = nMode == ODBC_SYSTEM_DSN;
    return fUnixOdbc ? UnixOdbcFileName(*pfSystem, lpszName, cbName) : IodbcFileName(*pfSystem, lpszName, cbName);
}

static BOOL RememberRequestFile(void)
{
    gfRequestFileKnown = FindDataSourceFileName(gszRequestFile, sizeof(gszRequestFile), &gfRequestFileSystem);
    if (!gfRequestFileKnown)
        gszRequestFile[0] = '\0';
    return gfRequestFileKnown;
}

void BeginDataSourceRequest(void)
{
    ForgetDataSourceFileName();
    gfInRequest = TRUE;
    /* iODBC sets its mode back to that of both files after each of its calls, so the mode that
     * SQLConfigDataSource set for the request is read before the library makes any; a locking
     * installer's mode holds for the whole call, and is watched only when a file must be named. */
    if (!InstallerHoldsConfigLock())
        RememberRequestFile();
}

void EndDataSourceRequest(void)
{
    ForgetDataSourceFileName();
    gfInRequest = FALSE;
}

BOOL GetDataSourceFileName(LPSTR lpszFile, DWORD cbFile, BOOL *pfSystem)
{
    CHAR szName[INSTALLER_FILE_NAME_SIZE];
    BOOL fSystem = FALSE;

    if (DataSourceFileCopyInUse()) {
        if (!PutFileName(lpszFile, cbFile, gszFileCopy))
            return FALSE;
        *pfSystem = gfFileCopySystem;
        return TRUE;
    }
    if (gfInRequest) {
        if (!gfRequestFileKnown && !RememberRequestFile())
            return FALSE;
        if (!PutFileName(lpszFile, cbFile, gszRequestFile))
            return FALSE;
        *pfSystem = gfRequestFileSystem;
        return TRUE;
    }
    if (!FindDataSourceFileName(szName, sizeof(szName), &fSystem) || !PutFileName(lpszFile, cbFile, szName))
        return FALSE;
    *pfSystem = fSystem;
    return TRUE;
}
