/* Loading the installer library. Two copies may be present: the one the system's search order
 * finds and the one in the system directory. The newer of the two is used; a system copy that
 * is too small to be a library and carries no version information is a leftover of a broken
 * installation and is set aside as odbccp32.bad before anything is loaded. */
#include "installer/odbc_installer.h"

#include <stdlib.h>
#include <string.h>

static const CHAR szInstallerDll[] = "odbccp32.dll";
static const CHAR szSystemCopyFormat[] = "%s\\%s";
static const CHAR szBadCopyFormat[] = "%s\\odbccp32.bad";
static const CHAR szRootBlock[] = "\\";

/* The system directory, a backslash and a file name of up to 12 characters. */
#define INSTALLER_PATH_SIZE (MAX_PATH + 16)
#define INSTALLER_MODULE_NAME_SIZE 522

typedef struct tagVersionFunctions {
    PFN_GetFileVersionInfoSizeA pfnSize;
    PFN_GetFileVersionInfoA pfnInfo;
    PFN_VerQueryValueA pfnQuery;
} VersionFunctions;

/* Sets the system copy aside when it is below the broken-copy size and has no version
 * information. Whatever goes wrong here, loading goes on with what loads. */
static void SetAsideBrokenCopy(LPCSTR lpszSystemDir, LPCSTR lpszSystemCopy)
{
    HANDLE hFile;
    DWORD dwSizeLow;
    DWORD dwSizeHigh = 0;
    DWORD dwHandle = 0;
    HMODULE hVersion;
    VersionFunctions fns;
    CHAR szBadCopy[INSTALLER_PATH_SIZE];

    hFile = CreateFileA(lpszSystemCopy, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    dwSizeLow = GetFileSize(hFile, &dwSizeHigh);
    CloseHandle(hFile);

    /* The high part counts: a file of 4 GB and a little is not a small file. */
    if (dwSizeLow == INVALID_FILE_SIZE || dwSizeHigh != 0 || dwSizeLow >= INSTALLER_BROKEN_COPY_SIZE)
        return;

    hVersion = BindVersionFunctions(&fns.pfnSize, &fns.pfnInfo, &fns.pfnQuery);
    if (hVersion == NULL)
        return;
    if (fns.pfnSize(lpszSystemCopy, &dwHandle) == 0) {
        wsprintfA(szBadCopy, szBadCopyFormat, lpszSystemDir);
        MoveFileExA(lpszSystemCopy, szBadCopy, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
    }
    FreeLibrary(hVersion);
}

/* Reads a file's version information into a block of its own and copies its fixed record out
 * of it. Where the record lies and how long it is come from version.dll and are checked
 * against the block before the record is read. */
static BOOL ReadFixedFileInfo(const VersionFunctions *pFns, LPCSTR lpszFile, DWORD dwSize, LPVOID *ppBlock,
                              VS_FIXEDFILEINFO *pFixed)
{
    LPVOID pRoot = NULL;
    UINT uRootLength = 0;
    UINT_PTR uBlock;
    UINT_PTR uRoot;

    *ppBlock = malloc(dwSize);
    if (*ppBlock == NULL)
        return FALSE;
    if (!pFns->pfnInfo(lpszFile, 0, dwSize, *ppBlock))
        return FALSE;
    if (!pFns->pfnQuery(*ppBlock, szRootBlock, &pRoot, &uRootLength) || pRoot == NULL)
        return FALSE;

    uBlock = (UINT_PTR)*ppBlock;
    uRoot = (UINT_PTR)pRoot;
    if (uRootLength < sizeof(VS_FIXEDFILEINFO) || dwSize < sizeof(VS_FIXEDFILEINFO) || uRoot < uBlock ||
        uRoot - uBlock > dwSize - sizeof(VS_FIXEDFILEINFO))
        return FALSE;
    memcpy(pFixed, pRoot, sizeof(VS_FIXEDFILEINFO));
    return TRUE;
}

/* Of two different copies, the search-order copy stays unless the system copy has a higher
 * file version; copies whose versions cannot be read are not compared. */
static HMODULE ChooseNewerCopy(HMODULE hSearchCopy, HMODULE hSystemCopy, LPCSTR lpszSystemCopy)
{
    HMODULE hChosen = hSearchCopy;
    HMODULE hVersion;
    VersionFunctions fns;
    CHAR szSearchCopy[INSTALLER_MODULE_NAME_SIZE];
    DWORD dwHandle = 0;
    DWORD dwSearchSize;
    DWORD dwSystemSize;
    LPVOID pSearchBlock = NULL;
    LPVOID pSystemBlock = NULL;
    VS_FIXEDFILEINFO searchFixed;
    VS_FIXEDFILEINFO systemFixed;

    hVersion = BindVersionFunctions(&fns.pfnSize, &fns.pfnInfo, &fns.pfnQuery);
    if (hVersion == NULL) {
        FreeLibrary(hSystemCopy);
        return hSearchCopy;
    }

    szSearchCopy[0] = '\0';
    GetModuleFileNameA(hSearchCopy, szSearchCopy, sizeof(szSearchCopy));
    szSearchCopy[sizeof(szSearchCopy) - 1] = '\0';

    dwSearchSize = fns.pfnSize(szSearchCopy, &dwHandle);
    dwSystemSize = fns.pfnSize(lpszSystemCopy, &dwHandle);
    if (dwSearchSize != 0 && dwSystemSize != 0 &&
        ReadFixedFileInfo(&fns, szSearchCopy, dwSearchSize, &pSearchBlock, &searchFixed) &&
        ReadFixedFileInfo(&fns, lpszSystemCopy, dwSystemSize, &pSystemBlock, &systemFixed) &&
        CompareFileVersions(&searchFixed, &systemFixed) < 0)
        hChosen = hSystemCopy;

    if (hChosen == hSystemCopy)
        FreeLibrary(hSearchCopy);
    else
        FreeLibrary(hSystemCopy);
    free(pSearchBlock);
    free(pSystemBlock);
    FreeLibrary(hVersion);
    return hChosen;
}

HMODULE LoadInstallerLibrary(void)
{
    CHAR szSystemDir[MAX_PATH];
    CHAR szSystemCopy[INSTALLER_PATH_SIZE];
    UINT uLength;
    BOOL fSystemDir;
    HMODULE hSearchCopy;
    HMODULE hSystemCopy = NULL;

    /* Without a system directory there is no system copy to check or load. */
    uLength = GetSystemDirectoryA(szSystemDir, sizeof(szSystemDir));
    fSystemDir = uLength != 0 && uLength < sizeof(szSystemDir);
    if (fSystemDir) {
        wsprintfA(szSystemCopy, szSystemCopyFormat, szSystemDir, szInstallerDll);
        SetAsideBrokenCopy(szSystemDir, szSystemCopy);
    }

    hSearchCopy = LoadLibraryA(szInstallerDll);
    if (fSystemDir)
        hSystemCopy = LoadLibraryA(szSystemCopy);

    if (hSearchCopy == NULL)
        return hSystemCopy;
    if (hSystemCopy == NULL)
        return hSearchCopy;

    /* The usual case: the search order found the system copy itself. */
    if (hSearchCopy == hSystemCopy) {
        FreeLibrary(hSystemCopy);
        return hSearchCopy;
    }
    return ChooseNewerCopy(hSearchCopy, hSystemCopy, szSystemCopy);
}
