/* The installer functions the library calls. Each looks the installer's own function up on
 * every call (the installer library is loaded on the first one) and passes the arguments on
 * unchanged. Like everything of the library but its entries they are hidden (the library is
 * built with hidden visibility and its version script exports nothing else): inside a process
 * that has the installer loaded they must never be found in place of its functions. */
#include "installer/odbc_installer.h"

typedef BOOL(INSTAPI *PFN_SQLWriteDSNToIni)(LPCSTR, LPCSTR);
typedef BOOL(INSTAPI *PFN_SQLRemoveDSNFromIni)(LPCSTR);
typedef BOOL(INSTAPI *PFN_SQLWritePrivateProfileString)(LPCSTR, LPCSTR, LPCSTR, LPCSTR);
typedef int(INSTAPI *PFN_SQLGetPrivateProfileString)(LPCSTR, LPCSTR, LPCSTR, LPSTR, int, LPCSTR);
typedef SQLRETURN(INSTAPI *PFN_SQLPostInstallerError)(DWORD, LPCSTR);

#define INSTALLER_FUNCTION extern "C"

INSTALLER_FUNCTION BOOL INSTAPI SQLWriteDSNToIni(LPCSTR lpszDSN, LPCSTR lpszDriver)
{
    PFN_SQLWriteDSNToIni pfn = (PFN_SQLWriteDSNToIni)(UNTYPED_PROC)GetInstallerProc("SQLWriteDSNToIni");
    if (pfn == NULL)
        return FALSE;
    return pfn(lpszDSN, lpszDriver);
}

INSTALLER_FUNCTION BOOL INSTAPI SQLRemoveDSNFromIni(LPCSTR lpszDSN)
{
    PFN_SQLRemoveDSNFromIni pfn =
        (PFN_SQLRemoveDSNFromIni)(UNTYPED_PROC)GetInstallerProc("SQLRemoveDSNFromIni");
    if (pfn == NULL)
        return FALSE;
    return pfn(lpszDSN);
}

INSTALLER_FUNCTION BOOL INSTAPI SQLWritePrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry,
                                                             LPCSTR lpszString, LPCSTR lpszFilename)
{
    PFN_SQLWritePrivateProfileString pfn =
        (PFN_SQLWritePrivateProfileString)(UNTYPED_PROC)GetInstallerProc("SQLWritePrivateProfileString");
    if (pfn == NULL)
        return FALSE;
    return pfn(lpszSection, lpszEntry, lpszString, lpszFilename);
}

/* When the installer cannot be called the buffer keeps what it held: the caller sees 0
 * characters, not the default. */
INSTALLER_FUNCTION int INSTAPI SQLGetPrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry,
                                                          LPCSTR lpszDefault, LPSTR lpszRetBuffer,
                                                          int cbRetBuffer, LPCSTR lpszFilename)
{
    PFN_SQLGetPrivateProfileString pfn =
        (PFN_SQLGetPrivateProfileString)(UNTYPED_PROC)GetInstallerProc("SQLGetPrivateProfileString");
    if (pfn == NULL)
        return 0;
    return pfn(lpszSection, lpszEntry, lpszDefault, lpszRetBuffer, cbRetBuffer, lpszFilename);
}

INSTALLER_FUNCTION SQLRETURN INSTAPI SQLPostInstallerError(DWORD dwErrorCode, LPCSTR lpszErrMsg)
{
    PFN_SQLPostInstallerError pfn =
        (PFN_SQLPostInstallerError)(UNTYPED_PROC)GetInstallerProc("SQLPostInstallerError");
    if (pfn == NULL)
        return SQL_ERROR;
    return pfn(dwErrorCode, lpszErrMsg);
}
