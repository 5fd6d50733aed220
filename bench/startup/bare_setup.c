/* The least a setup library can do for a request: store the attribute string's keys through the
 * installer (add and configure) or remove the data source, with no check, no lock, no copy and
 * no component. Loaded by the same fresh host as the real one, it shows what loading any setup
 * library costs such a process, beside odbcinst doing the same writes itself. */
#include <odbcinst.h>

#include <string.h>

#define NAME_SIZE 256

static void NameOf(LPCSTR lpszAttributes, char *pszName)
{
    pszName[0] = '\0';
    for (LPCSTR p = lpszAttributes; p != NULL && *p != '\0'; p += strlen(p) + 1) {
        if (strncmp(p, "DSN=", 4) == 0) {
            strncpy(pszName, p + 4, NAME_SIZE - 1);
            pszName[NAME_SIZE - 1] = '\0';
        }
    }
}

BOOL INSTAPI ConfigDSN(HWND hwndParent, WORD fRequest, LPCSTR lpszDriver, LPCSTR lpszAttributes)
{
    char szName[NAME_SIZE];
    char szKey[NAME_SIZE];

    (void)hwndParent;
    NameOf(lpszAttributes, szName);
    if (szName[0] == '\0')
        return 0;
    if (fRequest == ODBC_REMOVE_DSN)
        return SQLRemoveDSNFromIni(szName);
    if (fRequest == ODBC_ADD_DSN && !SQLWriteDSNToIni(szName, lpszDriver))
        return 0;
    for (LPCSTR p = lpszAttributes; *p != '\0'; p += strlen(p) + 1) {
        const char *pszEquals = strchr(p, '=');
        if (pszEquals == NULL || strncmp(p, "DSN=", 4) == 0 || (size_t)(pszEquals - p) >= sizeof(szKey))
            continue;
        memcpy(szKey, p, (size_t)(pszEquals - p));
        szKey[pszEquals - p] = '\0';
        if (!SQLWritePrivateProfileString(szName, szKey, pszEquals + 1, "odbc.ini"))
            return 0;
    }
    return 1;
}
