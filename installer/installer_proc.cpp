/* Finding an installer function: the installer library is loaded on first use and then kept;
 * the function itself is looked up afresh on every call. A missing library or function is
 * reported to the user in a message box of our own. */
#include "installer/odbc_installer.h"

#include "core/message_box.h"

HMODULE ghInstaller = NULL;

static const CHAR szInstallerCaption[] = "ODBC Installer Error";
static const CHAR szNotInstalled[] = "The ODBC installer DLL (ODBCCP32.DLL) is not installed on this system.";
static const CHAR szUnsupportedFunction[] =
    "The program %s, or one of its DLLs attempted to call the function %s which is not supported "
    "in the loaded ODBC installer DLL (%s).  Press OK to proceed.";

/* wsprintfA never writes more than 1024 characters and its NUL. */
#define INSTALLER_MESSAGE_SIZE 1025

FARPROC GetInstallerProc(LPCSTR lpszName)
{
    FARPROC pfn;
    CHAR szInstallerPath[MAX_PATH + 1];
    CHAR szProgramPath[MAX_PATH + 1];
    CHAR szMessage[INSTALLER_MESSAGE_SIZE];

    if (ghInstaller == NULL) {
        ghInstaller = LoadInstallerLibrary();
        if (ghInstaller == NULL) {
            SetupMessageBox(NULL, szNotInstalled, szInstallerCaption, MB_OK | MB_ICONINFORMATION);
            return NULL;
        }
    }

    pfn = GetProcAddress(ghInstaller, lpszName);
    if (pfn != NULL)
        return pfn;

    szInstallerPath[0] = '\0';
    szProgramPath[0] = '\0';
    GetModuleFileNameA(ghInstaller, szInstallerPath, sizeof(szInstallerPath));
    GetModuleFileNameA(NULL, szProgramPath, sizeof(szProgramPath));
    szInstallerPath[MAX_PATH] = '\0';
    szProgramPath[MAX_PATH] = '\0';
    wsprintfA(szMessage, szUnsupportedFunction, szProgramPath, lpszName, szInstallerPath);
    SetupMessageBox(NULL, szMessage, szInstallerCaption, MB_OK | MB_ICONINFORMATION);
    return NULL;
}

FARPROC FindInstallerProc(LPCSTR lpszName)
{
    if (ghInstaller == NULL)
        ghInstaller = LoadInstallerLibrary();
    if (ghInstaller == NULL)
        return NULL;
    return GetProcAddress(ghInstaller, lpszName);
}

PFN_SQLGetPrivateProfileString FindUnlockedReader(void)
{
    return (PFN_SQLGetPrivateProfileString)(UNTYPED_PROC)FindInstallerProc("__SQLGetPrivateProfileStringNL");
}

PFN_SQLGetPrivateProfileString FindReadingFunction(void)
{
    PFN_SQLGetPrivateProfileString pfn = FindUnlockedReader();
    if (pfn == NULL)
        pfn = (PFN_SQLGetPrivateProfileString)(UNTYPED_PROC)GetInstallerProc("SQLGetPrivateProfileString");
    return pfn;
}
