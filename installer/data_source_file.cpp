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
 * sections of "odbc.ini" and watches which of the two files it opens: the user's alone in the
 * user mode, the system's alone in the system mode, the user's and then the system's in the mode
 * of both. Another program may open one of the files at that very moment; an answer of two files
 * is therefore asked again, and taken for the mode of both (whose writes go to the user's file)
 * only when it stays so.
 *
 * Within a ConfigDSN call (BeginDataSourceRequest to EndDataSourceRequest) the file is named once
 * and kept: the mode that SQLConfigDataSource set is the request's, whatever the installer does to
 * it later. */
#include "installer/odbc_installer.h"

#include <talwin/file_opens.h>

#include <stdlib.h>
#include <string.h>

#include <string>

typedef BOOL(INSTAPI *PFN_SQLGetConfigMode)(UWORD *);
typedef BOOL (*PFN_DataSourceIniName)(char *, BOOL);
typedef int(INSTAPI *PFN_SQLGetPrivateProfileString)(LPCSTR, LPCSTR, LPCSTR, LPSTR, int, LPCSTR);

/* The installer's room for a file name is 4,096 characters; its user file name is its home
 * folder and a file name, formatted without a bound. */
#define INSTALLER_FILE_NAME_SIZE 8192

/* How often two opened files are seen before the mode of both is believed. */
#define MODE_PROBE_TRIES 3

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
    return FindInstallerProc(INSTALLER_UNLOCKED_READ) != NULL;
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

/* -1 when no open of either file was seen, or the opens cannot be watched here. */
static int WatchConfigMode(LPCSTR lpszUserFile, LPCSTR lpszSystemFile)
{
    PFN_SQLGetPrivateProfileString pfnRead =
        (PFN_SQLGetPrivateProfileString)(UNTYPED_PROC)FindInstallerProc(INSTALLER_UNLOCKED_READ);
    if (pfnRead == NULL)
        return -1;

    const std::string files[2] = {lpszUserFile, lpszSystemFile};
    for (int nTry = 0; nTry < MODE_PROBE_TRIES; nTry++) {
        auto opened = talwin::FilesOpenedDuring(files, [pfnRead] {
            CHAR szSections[2];
            pfnRead(NULL, NULL, "", szSections, sizeof(szSections), ODBC_INI_NAME);
        });
        if (!opened || opened->empty())
            return -1;
        if (opened->size() == 1)
            return (*opened)[0] == 0 ? ODBC_USER_DSN : ODBC_SYSTEM_DSN;
    }
    return ODBC_BOTH_DSN;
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
