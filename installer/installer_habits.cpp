/* What the library does for an installer other than unixODBC's (iODBC's) so that a request
 * behaves there as it does on unixODBC:
 * - iODBC's installer sets its configuration mode back to "both" at the end of each of its
 *   profile functions, so that only the first call of a system request would reach the system
 *   odbc.ini. Around each call the library puts back the mode that SQLConfigDataSource set.
 * - iODBC's SQLWriteDSNToIni takes the driver only by its description (as the ODBC installer
 *   interface names it) and writes the file registered for it; unixODBC's writes what it is
 *   given, the file the library names. For iODBC (and the Windows installer, which does the
 *   same) the library passes the description of the registered driver whose file that is.
 * - iODBC's SQLGetPrivateProfileString reads odbcinst.ini of the mode alone (the user's in the
 *   user mode, which iODBC's SQLConfigDataSource creates empty); unixODBC's, like iODBC's own
 *   driver lookups, also finds the system's drivers. What the user's file lacks is read from
 *   the system's.
 * unixODBC's installer is the one that exports _odbcinst_UserINI. For it nothing here makes a
 * call of its own: from 2.3.13 its mode functions take the lock that SQLConfigDataSource holds
 * across ConfigDSN. */
#include "installer/odbc_installer.h"

#include <ctype.h>
#include <string.h>

typedef BOOL(INSTAPI *PFN_SQLGetConfigMode)(UWORD *);
typedef BOOL(INSTAPI *PFN_SQLSetConfigMode)(UWORD);

/* Room for the list of sections of odbcinst.ini, each name and its NUL. */
#define DRIVER_LIST_SIZE 8192

static const CHAR szDriversFile[] = "odbcinst.ini";

static BOOL IsUnixOdbcInstaller(void)
{
    return FindInstallerProc("_odbcinst_UserINI") != NULL;
}

BOOL InstallerListsDataSources(void)
{
    return ghInstaller != NULL && !IsUnixOdbcInstaller();
}

BOOL InstallerKeepsPostedTextAddress(void)
{
    return ghInstaller != NULL && !IsUnixOdbcInstaller();
}


void BeginInstallerCall(INSTALLER_CALL *pCall)
{
    PFN_SQLGetConfigMode pfnGet;

    pCall->fRestoreMode = FALSE;
    pCall->wMode = ODBC_BOTH_DSN;
    if (IsUnixOdbcInstaller())
        return;
    pfnGet = (PFN_SQLGetConfigMode)(UNTYPED_PROC)FindInstallerProc("SQLGetConfigMode");
    if (pfnGet != NULL && FindInstallerProc("SQLSetConfigMode") != NULL && pfnGet(&pCall->wMode))
        pCall->fRestoreMode = TRUE;
}

void EndInstallerCall(const INSTALLER_CALL *pCall)
{
    PFN_SQLSetConfigMode pfnSet;

    if (!pCall->fRestoreMode)
        return;
    pfnSet = (PFN_SQLSetConfigMode)(UNTYPED_PROC)FindInstallerProc("SQLSetConfigMode");
    if (pfnSet != NULL)
        pfnSet(pCall->wMode);
}

BOOL ReadSystemDriversToo(const INSTALLER_CALL *pCall, LPCSTR lpszFilename)
{
    return pCall->fRestoreMode && pCall->wMode != ODBC_SYSTEM_DSN && lpszFilename != NULL &&
           strcmp(lpszFilename, szDriversFile) == 0 && FindInstallerProc("SQLSetConfigMode") != NULL;
}

void SetInstallerMode(UWORD wMode)
{
    PFN_SQLSetConfigMode pfnSet = (PFN_SQLSetConfigMode)(UNTYPED_PROC)FindInstallerProc("SQLSetConfigMode");
    if (pfnSet != NULL)
        pfnSet(wMode);
}

/* One call of the installer's SQLGetPrivateProfileString on odbcinst.ini in the mode wMode,
 * after which the mode of the request is set again. The result is NUL-terminated within
 * cbValue bytes and its length is no more than what was written. */
static int ReadDrivers(PFN_SQLGetPrivateProfileString pfnGet, UWORD wMode, LPCSTR lpszSection, LPCSTR lpszKey,
                       LPSTR lpszValue, int cbValue)
{
    INSTALLER_CALL call;
    int cbRead;

    memset(lpszValue, 0, (size_t)cbValue);
    BeginInstallerCall(&call);
    SetInstallerMode(wMode);
    cbRead = pfnGet(lpszSection, lpszKey, "", lpszValue, cbValue - 1, szDriversFile);
    EndInstallerCall(&call);
    if (cbRead < 0 || cbRead > cbValue - 1)
        cbRead = 0;
    lpszValue[cbRead] = '\0';
    return cbRead;
}

/* A path that holds a backslash is a Windows path, whose file systems ignore case; any other
 * names its file by the very bytes. */
static BOOL SameDriverFile(LPCSTR lpszRegistered, LPCSTR lpszDriverFile)
{
    if (strchr(lpszDriverFile, '\\') == NULL)
        return strcmp(lpszRegistered, lpszDriverFile) == 0;
    for (; *lpszRegistered != '\0' && *lpszDriverFile != '\0'; lpszRegistered++, lpszDriverFile++) {
        if (tolower((unsigned char)*lpszRegistered) != tolower((unsigned char)*lpszDriverFile))
            return FALSE;
    }
    return *lpszRegistered == *lpszDriverFile;
}

/* The first driver of the odbcinst.ini of mode wMode whose file is lpszDriverFile, preferring
 * one with a setup library: the one whose data sources an administrator can configure again. */
static BOOL FindDriverOfFile(PFN_SQLGetPrivateProfileString pfnGet, UWORD wMode, LPCSTR lpszDriverFile,
                             LPSTR lpszDescription, DWORD cbDescription)
{
    static char szSections[DRIVER_LIST_SIZE];
    char szValue[ATTR_VALUE_SIZE_FOR_INSTALLER];
    BOOL fFound = FALSE;
    LPCSTR pszSection;
    int cbList;

    cbList = ReadDrivers(pfnGet, wMode, NULL, NULL, szSections, sizeof(szSections));
    for (pszSection = szSections; pszSection < szSections + cbList && *pszSection != '\0';
         pszSection += strlen(pszSection) + 1) {
        ReadDrivers(pfnGet, wMode, pszSection, "Driver", szValue, sizeof(szValue));
        if (!SameDriverFile(szValue, lpszDriverFile) || strlen(pszSection) >= cbDescription)
            continue;
        ReadDrivers(pfnGet, wMode, pszSection, "Setup", szValue, sizeof(szValue));
        if (!fFound || szValue[0] != '\0') {
            strcpy(lpszDescription, pszSection);
            fFound = TRUE;
            if (szValue[0] != '\0')
                break;
        }
    }
    return fFound;
}

LPCSTR DriverForInstaller(LPCSTR lpszDriverFile, LPSTR lpszDescription, DWORD cbDescription)
{
    PFN_SQLGetPrivateProfileString pfnGet;
    INSTALLER_CALL call;

    if (lpszDriverFile == NULL || IsUnixOdbcInstaller() || strpbrk(lpszDriverFile, "/\\") == NULL)
        return lpszDriverFile;
    pfnGet = (PFN_SQLGetPrivateProfileString)(UNTYPED_PROC)FindInstallerProc("SQLGetPrivateProfileString");
    if (pfnGet == NULL)
        return lpszDriverFile;

    /* Where the installer looks the description up: the user's drivers, then the system's. */
    BeginInstallerCall(&call);
    if (!call.fRestoreMode)
        return lpszDriverFile;
    if (FindDriverOfFile(pfnGet, ODBC_USER_DSN, lpszDriverFile, lpszDescription, cbDescription) ||
        FindDriverOfFile(pfnGet, ODBC_SYSTEM_DSN, lpszDriverFile, lpszDescription, cbDescription))
        return lpszDescription;
    return lpszDriverFile;
}
