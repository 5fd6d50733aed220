/* Which odbc.ini the installer's data-source functions use. The installer decides it by its
 * configuration mode: SQLConfigDataSource sets the system mode for the system request codes and
 * hands the setup library the user codes, so the request code alone does not tell. The file
 * names come from the installer's own functions (those its odbcinst -j prints them with), so
 * that ODBCINI, ODBCSYSINI and its built-in folders count exactly as they do for its writes. */
#include "installer/odbc_installer.h"

#include <string.h>

typedef BOOL(INSTAPI *PFN_SQLGetConfigMode)(UWORD *);
typedef BOOL (*PFN_DataSourceIniName)(char *, BOOL);

/* The installer's room for a file name is 4,096 characters; its user file name is its home
 * folder and a file name, formatted without a bound. */
#define INSTALLER_FILE_NAME_SIZE 8192

BOOL GetDataSourceFileName(LPSTR lpszFile, DWORD cbFile, BOOL *pfSystem)
{
    char szName[INSTALLER_FILE_NAME_SIZE];
    UWORD wMode = ODBC_BOTH_DSN;
    BOOL fSystem;
    PFN_SQLGetConfigMode pfnMode;
    PFN_DataSourceIniName pfnName;

    pfnMode = (PFN_SQLGetConfigMode)(UNTYPED_PROC)FindInstallerProc("SQLGetConfigMode");
    if (pfnMode == NULL || !pfnMode(&wMode))
        return FALSE;

    /* In the user mode and in the mode of both the installer writes the user's file (its first
     * choice, which it makes when it is missing). */
    fSystem = wMode == ODBC_SYSTEM_DSN;
    pfnName = (PFN_DataSourceIniName)(UNTYPED_PROC)FindInstallerProc(fSystem ? "_odbcinst_SystemINI"
                                                                             : "_odbcinst_UserINI");
    if (pfnName == NULL)
        return FALSE;

    memset(szName, 0, sizeof(szName));
    if (!pfnName(szName, FALSE))
        return FALSE;
    szName[sizeof(szName) - 1] = '\0';
    if (szName[0] == '\0' || strlen(szName) >= cbFile)
        return FALSE;
    strcpy(lpszFile, szName);
    *pfSystem = fSystem;
    return TRUE;
}
