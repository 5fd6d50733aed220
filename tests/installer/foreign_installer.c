/* An ODBC installer that is neither unixODBC's nor iODBC's, as the Windows one is to the
 * library: its data sources are its own business, kept in no file the library could name. It
 * answers the calls the installer binding makes and records nothing. */
#include <odbcinst.h>

static WORD gwMode = ODBC_BOTH_DSN;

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
    (void)lpszSection, (void)lpszEntry, (void)lpszDefault, (void)lpszFilename;
    if (cbRetBuffer > 0)
        lpszRetBuffer[0] = '\0';
    return 0;
}

BOOL INSTAPI SQLWritePrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszString, LPCSTR lpszFilename)
{
    (void)lpszSection, (void)lpszEntry, (void)lpszString, (void)lpszFilename;
    return 1;
}

BOOL INSTAPI SQLWriteDSNToIni(LPCSTR lpszDSN, LPCSTR lpszDriver)
{
    (void)lpszDSN, (void)lpszDriver;
    return 1;
}

BOOL INSTAPI SQLRemoveDSNFromIni(LPCSTR lpszDSN)
{
    (void)lpszDSN;
    return 1;
}
