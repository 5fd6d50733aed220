#include "core/driver_key.h"

#include "core/attributes.h"
#include "core/text.h"
#include "installer/odbc_installer.h"

#include <cstring>

/* The name of the file that a driver file named as the Windows installer names it is here. */
static void FileNameHere(LPCSTR lpszDriverFile, LPSTR lpszName)
{
    char szPath[ATTR_VALUE_SIZE];
    LPSTR lpszFilePart = NULL;
    DWORD cbPath = GetFullPathNameA(lpszDriverFile, sizeof(szPath), szPath, &lpszFilePart);
    if (cbPath == 0 || cbPath >= sizeof(szPath) || lpszFilePart == NULL)
        lpszFilePart = (LPSTR)lpszDriverFile;
    CopyText(lpszName, lpszFilePart, ATTR_VALUE_MAX);
}

/* The client driver in the folder of `lpszEngineDriver` (which may be `lpszDriver` itself). Only
 * the file name is lower case: lower-casing the folder of a path on this file system would name
 * another folder. */
static void ClientDriverBeside(LPSTR lpszDriver, LPCSTR lpszEngineDriver)
{
    char szClient[ATTR_VALUE_SIZE];
    char szResult[ATTR_VALUE_SIZE];
    size_t cbFolder = PathFolderLength(lpszEngineDriver);
    if (cbFolder > ATTR_VALUE_MAX)
        cbFolder = 0;
    memcpy(szResult, lpszEngineDriver, cbFolder);
    szResult[cbFolder] = '\0';
    CutText(szResult, ATTR_VALUE_MAX);
    FileNameHere(CLIENT_DRIVER_FILE, szClient);
    AppendText(szResult, szClient, ATTR_VALUE_MAX);
    strcpy(lpszDriver, szResult);
}

void RewriteDriverKey(LPSTR lpszDriver, LPCSTR lpszDriverDescription)
{
    char szLower[ATTR_VALUE_SIZE];
    strcpy(szLower, lpszDriver);
    LowerText(szLower, sizeof(szLower));

    /* A value that names the engine-interface driver file: the same folder, the client file, all
     * in lower case (the installer's own paths on a file system that ignores case). */
    char *pFile = strstr(szLower, ENGINE_DRIVER_FILE);
    if (pFile != NULL) {
        *pFile = '\0';
        AppendText(szLower, CLIENT_DRIVER_FILE, ATTR_VALUE_MAX);
        strcpy(lpszDriver, szLower);
        return;
    }

    /* A path to the engine-interface driver's file as it is named here. */
    char szEngine[ATTR_VALUE_SIZE];
    FileNameHere(ENGINE_DRIVER_FILE, szEngine);
    LowerText(szEngine, sizeof(szEngine));
    if (strstr(szLower + PathFolderLength(szLower), szEngine) != NULL) {
        ClientDriverBeside(lpszDriver, lpszDriver);
        return;
    }

    /* The installer wrote the driver's description: the file is the one registered for it. */
    char szEngineDriver[ATTR_VALUE_SIZE];
    szEngineDriver[0] = '\0';
    LPCSTR lpszSection = lpszDriver[0] != '\0' ? lpszDriver : lpszDriverDescription;
    if (lpszSection != NULL && lpszSection[0] != '\0')
        SQLGetPrivateProfileString(lpszSection, "Driver", "", szEngineDriver, sizeof(szEngineDriver),
                                   "odbcinst.ini");
    ClientDriverBeside(lpszDriver, szEngineDriver);
}
