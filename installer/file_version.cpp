/* The version-information functions, bound at run time from "version.dll", and the order of
 * two file versions. */
#include "installer/odbc_installer.h"

// Binding is all or nothing: a caller gets the module with all three pointers set, or NULL; the
// comparison needs no binding, only two filled-in version records.
static const CHAR szVersionDll[] = "version.dll";

HMODULE BindVersionFunctions(PFN_GetFileVersionInfoSizeA *ppfnSize, PFN_GetFileVersionInfoA *ppfnInfo,
                             PFN_VerQueryValueA *ppfnQuery)
{
    HMODULE hVersion = LoadLibraryA(szVersionDll);
    if (hVersion == NULL)
        return NULL;

    *ppfnSize =
        (PFN_GetFileVersionInfoSizeA)(UNTYPED_PROC)GetProcAddress(hVersion, "GetFileVersionInfoSizeA");
    *ppfnInfo = (PFN_GetFileVersionInfoA)(UNTYPED_PROC)GetProcAddress(hVersion, "GetFileVersionInfoA");
    *ppfnQuery = (PFN_VerQueryValueA)(UNTYPED_PROC)GetProcAddress(hVersion, "VerQueryValueA");
    // The pointers may already be set here, so after a NULL return they must not be called.
    if (*ppfnSize == NULL || *ppfnInfo == NULL || *ppfnQuery == NULL) {
        FreeLibrary(hVersion);
        return NULL;
    }
    // The caller now holds the library's reference, and the pointers last only until it is freed.
    return hVersion;
}

int CompareFileVersions(const VS_FIXEDFILEINFO *pFirst, const VS_FIXEDFILEINFO *pSecond)
{
    // The high half decides first: 0x00020000 against 0x00010009 gives 1, whatever the low halves
    // hold.
    if (pFirst->dwFileVersionMS != pSecond->dwFileVersionMS)
        return pFirst->dwFileVersionMS < pSecond->dwFileVersionMS ? -1 : 1;
    if (pFirst->dwFileVersionLS != pSecond->dwFileVersionLS)
        return pFirst->dwFileVersionLS < pSecond->dwFileVersionLS ? -1 : 1;
    return 0;
}
