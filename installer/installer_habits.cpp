/* What the library does for an installer other than unixODBC's (iODBC's) so that a request
 * behaves there as it does on unixODBC:
 * - iODBC's installer sets its configuration mode back to "both" at the end of each of its
 *   profile functions, so that only the first call of a system request would reach the system
 *   odbc.ini. Around each call the library puts back the mode that SQLConfigDataSource set.
 * - iODBC's SQLWriteDSNToIni takes the driver only by its description (as the ODBC installer
 *   interface names it) and writes the file registered for it; unixODBC's writes what it is
 *   given, the file the library names. For iODBC the library passes the description of the
 *   registered driver whose file that is.
 * unixODBC's installer is the one that exports _odbcinst_UserINI. For it nothing here makes a
 * call of its own: from 2.3.13 its mode functions take the lock that SQLConfigDataSource holds
 * across ConfigDSN. */
#include "installer/odbc_installer.h"

#include <string.h>

typedef BOOL(INSTAPI *PFN_SQLGetConfigMode)(UWORD *);
typedef BOOL(INSTAPI *PFN_SQLSetConfigMode)(UWORD);
typedef int(INSTAPI *PFN_SQLGetPrivateProfileString)(LPCSTR, LPCSTR, LPCSTR, LPSTR, int, LPCSTR);

/* Room for the list of sections of odbcinst.ini, each name and its NUL. */
#define DRIVER_LIST_SIZE 8192

static const CHAR szDriversFile[] = "odbcinst.ini";

static BOOL IsUnixOdbcInstaller(void)
{
    return FindInstallerProc("_odbcinst_UserINI") != NULL;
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

/* One value of odbcinst.ini through the installer, its mode kept; "" when there is none. */
static void ReadDriverValue(PFN_SQLGetPrivateProfileString pfnGet, LPCSTR lpszSection, LPCSTR lpszKey,
                            LPSTR lpszValue, int cbValue)
{
    INSTALLER_CALL call;
    int cbRead;

    lpszValue[0] = '\0';
    BeginInstallerCall(&call);
    cbRead = pfnGet(lpszSection, lpszKey, "", lpszValue, cbValue, szDriversFile);
    EndInstallerCall(&call);
    if (cbRead < 0 || cbRead >= cbValue)
        cbRead = 0;
    lpszValue[cbRead] = '\0';
}

LPCSTR DriverForInstaller(LPCSTR lpszDriverFile, LPSTR lpszDescription, DWORD cbDescription)
{
    static char szSections[DRIVER_LIST_SIZE];
    char szValue[ATTR_VALUE_SIZE_FOR_INSTALLER];
    PFN_SQLGetPrivateProfileString pfnGet;
    INSTALLER_CALL call;
    LPCSTR lpszFound = NULL;
    LPCSTR pszSection;
    int cbList;

    if (lpszDriverFile == NULL || IsUnixOdbcInstaller() || strchr(lpszDriverFile, '/') == NULL)
        return lpszDriverFile;
    pfnGet = (PFN_SQLGetPrivateProfileString)(UNTYPED_PROC)FindInstallerProc("SQLGetPrivateProfileString");
    if (pfnGet == NULL)
        return lpszDriverFile;

    memset(szSections, 0, sizeof(szSections));
    BeginInstallerCall(&call);
    cbList = pfnGet(NULL, NULL, "", szSections, sizeof(szSections) - 1, szDriversFile);
    EndInstallerCall(&call);
    if (cbList <= 0)
        return lpszDriverFile;
    if (cbList > (int)sizeof(szSections) - 1)
        cbList = (int)sizeof(szSections) - 1;
    szSections[cbList] = '\0';

    /* Of the drivers registered with this file, the first with a setup library: the one whose
     * data sources an administrator can configure again. */
    for (pszSection = szSections; pszSection < szSections + cbList && *pszSection != '\0';
         pszSection += strlen(pszSection) + 1) {
        ReadDriverValue(pfnGet, pszSection, "Driver", szValue, sizeof(szValue));
        if (strcmp(szValue, lpszDriverFile) != 0 || strlen(pszSection) >= cbDescription)
            continue;
        ReadDriverValue(pfnGet, pszSection, "Setup", szValue, sizeof(szValue));
        if (lpszFound == NULL || szValue[0] != '\0') {
            strcpy(lpszDescription, pszSection);
            lpszFound = lpszDescription;
            if (szValue[0] != '\0')
                break;
        }
    }
    return lpszFound != NULL ? lpszFound : lpszDriverFile;
}
