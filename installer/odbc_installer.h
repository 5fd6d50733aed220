/* The ODBC installer's functions, bound at run time from the installer library. The library
 * calls SQLWriteDSNToIni, SQLRemoveDSNFromIni, SQLWritePrivateProfileString and
 * SQLGetPrivateProfileString (declared in odbcinst.h) as if they were the installer's; our
 * definitions find the installer's own and return 0 when they cannot. */
#ifndef TALSETUP_ODBC_INSTALLER_H
#define TALSETUP_ODBC_INSTALLER_H

#include <windows.h>
#include <odbcinst.h>

extern HMODULE ghInstaller;

FARPROC GetInstallerProc(LPCSTR lpszName);
HMODULE LoadInstallerLibrary(void);

typedef DWORD(WINAPI *PFN_GetFileVersionInfoSizeA)(LPCSTR, LPDWORD);
typedef BOOL(WINAPI *PFN_GetFileVersionInfoA)(LPCSTR, DWORD, DWORD, LPVOID);
typedef BOOL(WINAPI *PFN_VerQueryValueA)(LPCVOID, LPCSTR, LPVOID *, PUINT);

HMODULE BindVersionFunctions(PFN_GetFileVersionInfoSizeA *ppfnSize, PFN_GetFileVersionInfoA *ppfnInfo,
                             PFN_VerQueryValueA *ppfnQuery);
int CompareFileVersions(const VS_FIXEDFILEINFO *pFirst, const VS_FIXEDFILEINFO *pSecond);

#endif
