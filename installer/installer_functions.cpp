/* The installer functions the library calls. Each looks the installer's own function up on
 * every call (the installer library is loaded on the first one) and passes the arguments on
 * unchanged, with the installer's configuration mode kept across the call (see
 * installer_habits.cpp). Like everything of the library but its entries they are hidden (the library is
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
    char szDescription[ATTR_VALUE_SIZE_FOR_INSTALLER];
    INSTALLER_CALL call;
    BOOL fResult;
    PFN_SQLWriteDSNToIni pfn = (PFN_SQLWriteDSNToIni)(UNTYPED_PROC)GetInstallerProc("SQLWriteDSNToIni");
    if (pfn == NULL)
        return FALSE;
    lpszDriver = DriverForInstaller(lpszDriver, szDescription, sizeof(szDescription));
    BeginInstallerCall(&call);
    fResult = pfn(lpszDSN, lpszDriver);
    EndInstallerCall(&call);
    return fResult;
}

INSTALLER_FUNCTION BOOL INSTAPI SQLRemoveDSNFromIni(LPCSTR lpszDSN)
{
    PFN_SQLRemoveDSNFromIni pfn =
        (PFN_SQLRemoveDSNFromIni)(UNTYPED_PROC)GetInstallerProc("SQLRemoveDSNFromIni");
    INSTALLER_CALL call;
    BOOL fResult;
    if (pfn == NULL)
        return FALSE;
    BeginInstallerCall(&call);
    fResult = pfn(lpszDSN);
    EndInstallerCall(&call);
    return fResult;
}

INSTALLER_FUNCTION BOOL INSTAPI SQLWritePrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry,
                                                             LPCSTR lpszString, LPCSTR lpszFilename)
{
    PFN_SQLWritePrivateProfileString pfn =
        (PFN_SQLWritePrivateProfileString)(UNTYPED_PROC)GetInstallerProc("SQLWritePrivateProfileString");
    INSTALLER_CALL call;
    BOOL fResult;
    if (pfn == NULL)
        return FALSE;
    BeginInstallerCall(&call);
    fResult = pfn(lpszSection, lpszEntry, lpszString, lpszFilename);
    EndInstallerCall(&call);
    return fResult;
}

/* When the installer cannot be called the buffer keeps what it held: the caller sees 0
 * characters, not the default. */
INSTALLER_FUNCTION int INSTAPI SQLGetPrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry,
                                                          LPCSTR lpszDefault, LPSTR lpszRetBuffer,
                                                          int cbRetBuffer, LPCSTR lpszFilename)
{
    PFN_SQLGetPrivateProfileString pfn =
        (PFN_SQLGetPrivateProfileString)(UNTYPED_PROC)GetInstallerProc("SQLGetPrivateProfileString");
    INSTALLER_CALL call;
    int cbResult;
    if (pfn == NULL)
        return 0;
    BeginInstallerCall(&call);
    cbResult = pfn(lpszSection, lpszEntry, lpszDefault, lpszRetBuffer, cbRetBuffer, lpszFilename);
    if (cbResult == 0 && ReadSystemDriversToo(&call, lpszFilename)) {
        SetInstallerMode(ODBC_SYSTEM_DSN);
        cbResult = pfn(lpszSection, lpszEntry, lpszDefault, lpszRetBuffer, cbRetBuffer, lpszFilename);
    }
    EndInstallerCall(&call);
    return cbResult;
}

/* unixODBC's installer (the one that exports _odbcinst_UserINI) copies a posted text. Others
 * may keep only its address (iODBC's does) and read it when their caller asks for the error,
 * after SQLConfigDataSource has unloaded us: the library then stays loaded for the rest of the
 * process, so that the text it posted is still there to be read. */
static void KeepPostedTextReadable(void)
{
    HMODULE hSelf = NULL;

    if (FindInstallerProc("_odbcinst_UserINI") != NULL)
        return;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       (LPCSTR)(UNTYPED_PROC)KeepPostedTextReadable, &hSelf);
}

INSTALLER_FUNCTION SQLRETURN INSTAPI SQLPostInstallerError(DWORD dwErrorCode, LPCSTR lpszErrMsg)
{
    PFN_SQLPostInstallerError pfn =
        (PFN_SQLPostInstallerError)(UNTYPED_PROC)GetInstallerProc("SQLPostInstallerError");
    if (pfn == NULL)
        return SQL_ERROR;
    KeepPostedTextReadable();
    return pfn(dwErrorCode, lpszErrMsg);
}
