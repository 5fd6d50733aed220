/* An ODBC installer that is neither unixODBC's nor iODBC's, as the Windows one is to the
 * library: its data sources are its own business, kept in no file the library could name. Its
 * drivers' registry holds the client driver under a Windows path; of the data sources it only
 * remembers the driver that SQLWriteDSNToIni was given (foreign_written_driver). */
#include <odbcinst.h>

#include <string.h>

static WORD gwMode = ODBC_BOTH_DSN;
static char gszWrittenDriver[1024];

static const char szClientDriver[] = "Kestrine ODBC Client Interface";
static const char szClientDriverFile[] = "C:\\Program Files\\Kestrine\\TALCLIDR.DLL";

static int Answer(const char *pszValue, LPSTR lpszRetBuffer, int cbRetBuffer, int cbValue)
{
    if (cbRetBuffer <= cbValue)
        return 0;
    memcpy(lpszRetBuffer, pszValue, (size_t)cbValue + 1);
    return cbValue;
}

const char *foreign_written_driver(void)
{
    return gszWrittenDriver;
}

BOOL INSTAPI SQLGetConfigMode(UWORD *pwConfigMode)
{
    *pwConfigMode = gwMode;
    return 1;
}

BOOL INSTAPI SQLSetConfigMode(UWORD wConfigMode)
{
    gwMode = wConfigMode;
    return 1;
}

int INSTAPI SQLGetPrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault, LPSTR lpszRetBuffer,
                                       int cbRetBuffer, LPCSTR lpszFilename)
{
    (void)lpszDefault;
    if (cbRetBuffer > 0)
        lpszRetBuffer[0] = '\0';
    if (lpszFilename == NULL || strcmp(lpszFilename, "odbcinst.ini") != 0)
        return 0;
    if (lpszSection == NULL) {
        /* The list of sections: each name with its NUL, and a second NUL after the last. */
        if (cbRetBuffer < (int)sizeof(szClientDriver) + 1)
            return 0;
        memcpy(lpszRetBuffer, szClientDriver, sizeof(szClientDriver));
        lpszRetBuffer[sizeof(szClientDriver)] = '\0';
        return (int)sizeof(szClientDriver);
    }
    if (strcmp(lpszSection, szClientDriver) == 0 && lpszEntry != NULL && strcmp(lpszEntry, "Driver") == 0)
        return Answer(szClientDriverFile, lpszRetBuffer, cbRetBuffer, (int)sizeof(szClientDriverFile) - 1);
    return 0;
}

BOOL INSTAPI SQLWritePrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszString, LPCSTR lpszFilename)
{
    (void)lpszSection, (void)lpszEntry, (void)lpszString, (void)lpszFilename;
    return 1;
}

BOOL INSTAPI SQLWriteDSNToIni(LPCSTR lpszDSN, LPCSTR lpszDriver)
{
    (void)lpszDSN;
    gszWrittenDriver[0] = '\0';
    if (lpszDriver != NULL && strlen(lpszDriver) < sizeof(gszWrittenDriver))
        strcpy(gszWrittenDriver, lpszDriver);
    return 1;
}

BOOL INSTAPI SQLRemoveDSNFromIni(LPCSTR lpszDSN)
{
    (void)lpszDSN;
    return 1;
}
