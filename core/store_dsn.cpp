#include "core/store_dsn.h"

#include "core/config_dsn.h"
#include "core/driver_key.h"
#include "core/text.h"
#include "engine/catalogue.h"
#include "engine/status_text.h"
#include "installer/odbc_installer.h"
#include "resources/resource.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>

#define DICTIONARY_AREA_SIZE 256
#define FORMAT_BUFFER_SIZE 1025
#define ODBC_INI "odbc.ini"

/* Marks a key that the section does not hold, as opposed to one that is stored empty. */
static const char kMissingKey[] = "(()(^g-(1,((";

/* The keys of a data source's section, in the order they are written, and their slots. */
static const struct {
    LPCSTR key;
    int slot;
} kStoredKeys[] = {
    {"Description", KEY_DESC},
    {"DBQ", KEY_DBQ},
    {"OpenMode", KEY_OPENMODE},
    {"TranslationDLL", KEY_TRANSLATEDLL},
    {"TranslationOption", KEY_TRANSLATEOPTION},
    {"ReplicationSystem", KEY_REPLICATION},
};

/* A class mask of upper case, lower case and alphabetic. */
static BOOL IsLetter(wchar_t ch)
{
    return iswupper((wint_t)ch) || iswlower((wint_t)ch) || iswalpha((wint_t)ch);
}

int CheckDsnName(LPCSTR lpszName)
{
    wchar_t wszName[ATTR_VALUE_SIZE];
    size_t nName = mbstowcs(wszName, lpszName, ATTR_VALUE_MAX);
    if (nName == (size_t)-1)
        return 1;
    wszName[nName] = L'\0';

    if (!IsLetter(wszName[0]))
        return 1;

    char szForbidden[ATTR_VALUE_SIZE];
    LoadStringA(ghInstance, IDS_FORBIDDEN_DSN_CHARS, szForbidden, sizeof(szForbidden));
    wchar_t wszForbidden[ATTR_VALUE_SIZE];
    size_t nForbidden = mbstowcs(wszForbidden, szForbidden, ATTR_VALUE_MAX);
    if (nForbidden == (size_t)-1)
        return 1;
    wszForbidden[nForbidden] = L'\0';

    for (size_t i = 0; i < nName; i++) {
        if (wcschr(wszForbidden, wszName[i]) != NULL)
            return 1;
    }
    return 0;
}

/* Formats one message into a 513-byte buffer: longer text is cut at a character boundary. */
static void FormatMessage512(LPSTR lpszMessage, UINT uFormatId, LPCSTR lpszArgument)
{
    char szFormat[ATTR_VALUE_SIZE];
    char szWork[FORMAT_BUFFER_SIZE];
    LoadStringA(ghInstance, uFormatId, szFormat, sizeof(szFormat));
    wsprintfA(szWork, szFormat, lpszArgument);
    CopyText(lpszMessage, szWork, ATTR_VALUE_MAX);
}

static void ShowBadName(HWND hwndOwner)
{
    if (hwndOwner == NULL)
        return;
    char szCaption[ATTR_VALUE_SIZE];
    char szMessage[ATTR_VALUE_SIZE];
    LoadStringA(ghInstance, IDS_SETUP_CAPTION_NAME, szCaption, sizeof(szCaption));
    FormatMessage512(szMessage, IDS_BAD_DSN_NAME, gpAttributes->slot[KEY_DSN].value);
    MessageBoxA(hwndOwner, szMessage, szCaption, MB_ICONINFORMATION);
}

static BOOL CheckDatabase(HWND hwndOwner, LPCSTR lpszCaption)
{
    NamedDatabaseFlags flags;
    memset(&flags, 0, sizeof(flags));
    char szName[ATTR_VALUE_SIZE];
    char szDictionary[DICTIONARY_AREA_SIZE];
    char szDataLocations[ATTR_VALUE_SIZE];
    DWORD dwDictionaryLength = sizeof(szDictionary);
    DWORD dwDataLength = sizeof(szDataLocations);
    strcpy(szName, gpAttributes->slot[KEY_DBQ].value);
    szDictionary[0] = '\0';
    szDataLocations[0] = '\0';

    WORD wStatus = GetNamedDatabaseInfo(ghEngineSession, (WORD)gnEngineKind, szName, &flags,
                                        &dwDictionaryLength, szDictionary, &dwDataLength,
                                        szDataLocations);
    if (wStatus == 0)
        return TRUE;

    if (hwndOwner != NULL) {
        char szStatus[STATUS_TEXT_BUFFER_SIZE];
        memset(szStatus, 0, sizeof(szStatus));
        KstrGetStatusText(wStatus, szStatus, 1);
        szStatus[STATUS_TEXT_BUFFER_SIZE - 1] = '\0';

        char szMessage[ATTR_VALUE_SIZE];
        LoadStringA(ghInstance, IDS_LOOKUP_DATABASE_FAILED, szMessage, sizeof(szMessage));
        AppendText(szMessage, szStatus, ATTR_VALUE_MAX);
        MessageBoxA(hwndOwner, szMessage, lpszCaption, MB_ICONERROR);
    }
    return FALSE;
}

/* A configure request rewrites the whole section, so the keys it does not give are taken over
 * from the section as stored: our own keys into their empty slots, and any other key (one that
 * this library does not know, written by someone else) into `lpszOtherKeys` as key=value
 * pairs ending in an empty string. */
static void KeepStoredKeys(LPCSTR lpszSection, LPSTR lpszOtherKeys, size_t cbOtherKeys)
{
    lpszOtherKeys[0] = '\0';
    lpszOtherKeys[1] = '\0';

    for (size_t i = 0; i < sizeof(kStoredKeys) / sizeof(kStoredKeys[0]); i++) {
        AttrSlot *pSlot = &gpAttributes->slot[kStoredKeys[i].slot];
        if (pSlot->present == 1)
            continue;
        char szValue[ATTR_VALUE_SIZE];
        SQLGetPrivateProfileString(lpszSection, kStoredKeys[i].key, kMissingKey, szValue,
                                   sizeof(szValue), ODBC_INI);
        if (strcmp(szValue, kMissingKey) == 0)
            continue;
        CopyAttrValue(pSlot->value, szValue);
        pSlot->present = 1;
    }

    char szKeys[4096];
    memset(szKeys, 0, sizeof(szKeys));
    int cbKeys = SQLGetPrivateProfileString(lpszSection, NULL, "", szKeys, sizeof(szKeys) - 1, ODBC_INI);
    if (cbKeys <= 0)
        return;

    size_t cbUsed = 0;
    for (LPCSTR lpszKey = szKeys; *lpszKey != '\0' && lpszKey < szKeys + cbKeys;
         lpszKey += strlen(lpszKey) + 1) {
        BOOL fOurs = CompareTextNoCase(lpszKey, "Driver") == 0;
        for (size_t i = 0; !fOurs && i < sizeof(kStoredKeys) / sizeof(kStoredKeys[0]); i++)
            fOurs = CompareTextNoCase(lpszKey, kStoredKeys[i].key) == 0;
        if (fOurs)
            continue;

        char szValue[ATTR_VALUE_SIZE];
        SQLGetPrivateProfileString(lpszSection, lpszKey, "", szValue, sizeof(szValue), ODBC_INI);
        size_t cbKey = strlen(lpszKey);
        size_t cbValue = strlen(szValue);
        if (cbUsed + cbKey + cbValue + 3 > cbOtherKeys)
            break;
        memcpy(lpszOtherKeys + cbUsed, lpszKey, cbKey + 1);
        cbUsed += cbKey + 1;
        memcpy(lpszOtherKeys + cbUsed, szValue, cbValue + 1);
        cbUsed += cbValue + 1;
        lpszOtherKeys[cbUsed] = '\0';
    }
}

static void WriteOtherKeys(LPCSTR lpszSection, LPCSTR lpszOtherKeys)
{
    for (LPCSTR lpszKey = lpszOtherKeys; *lpszKey != '\0';) {
        LPCSTR lpszValue = lpszKey + strlen(lpszKey) + 1;
        SQLWritePrivateProfileString(lpszSection, lpszKey, lpszValue, ODBC_INI);
        lpszKey = lpszValue + strlen(lpszValue) + 1;
    }
}

BOOL StoreDsn(HWND hwndOwner)
{
    AttrSlot *pDsn = &gpAttributes->slot[KEY_DSN];
    char szCaption[ATTR_VALUE_SIZE];
    LoadStringA(ghInstance, IDS_CLIENT_SETUP_CAPTION, szCaption, sizeof(szCaption));

    if (pDsn->value[0] == '\0')
        return FALSE;
    if (gfNewDSN && gpAttributes->slot[KEY_DBQ].value[0] == '\0')
        return FALSE;

    if (gpAttributes->slot[KEY_DBQ].present == 1 && !CheckDatabase(hwndOwner, szCaption))
        return FALSE;

    char szKeys[ATTR_VALUE_SIZE];
    szKeys[0] = '\0';
    SQLGetPrivateProfileString(pDsn->value, NULL, "", szKeys, sizeof(szKeys), ODBC_INI);
    BOOL fStored = szKeys[0] != '\0';

    BOOL fRenamed = !gfNewDSN && strcmp(pDsn->value, gszOriginalDSN) != 0;
    if ((gfNewDSN || fRenamed) && fStored && hwndOwner != NULL) {
        char szMessage[ATTR_VALUE_SIZE];
        FormatMessage512(szMessage, IDS_OVERWRITE_DSN, pDsn->value);
        if (MessageBoxA(hwndOwner, szMessage, NULL, MB_YESNO | MB_ICONQUESTION) == IDNO)
            return FALSE;
    }

    if (CheckDsnName(pDsn->value) != 0) {
        ShowBadName(hwndOwner);
        return FALSE;
    }

    /* What a configure request does not give is kept from the section as it was stored. */
    static char szOtherKeys[8192];
    szOtherKeys[0] = '\0';
    szOtherKeys[1] = '\0';
    if (!gfNewDSN)
        KeepStoredKeys(gszOriginalDSN[0] != '\0' ? gszOriginalDSN : pDsn->value, szOtherKeys,
                       sizeof(szOtherKeys));

    /* A new name is written before the old one is removed, so that a name the installer refuses
     * loses nothing. Names that differ only in case are one entry of the installer: writing the
     * new one replaces it. */
    BOOL fRemoveOriginal = fRenamed && CompareTextNoCase(pDsn->value, gszOriginalDSN) != 0;

    if (!SQLWriteDSNToIni(pDsn->value, gszDriver)) {
        ShowBadName(hwndOwner);
        return FALSE;
    }

    if (gfNewDSN) {
        AttrSlot *pSlot = &gpAttributes->slot[KEY_OPENMODE];
        if (pSlot->present == 0) {
            strcpy(pSlot->value, "0");
            pSlot->present = 1;
        }
        pSlot = &gpAttributes->slot[KEY_DESC];
        if (pSlot->present == 0) {
            CopyAttrValue(pSlot->value, gszDriver != NULL ? gszDriver : "");
            pSlot->present = 1;
        }
        pSlot = &gpAttributes->slot[KEY_TRANSLATEDLL];
        if (pSlot->present == 0) {
            pSlot->value[0] = '\0';
            pSlot->present = 1;
        }
        pSlot = &gpAttributes->slot[KEY_TRANSLATEOPTION];
        if (pSlot->present == 0) {
            pSlot->value[0] = '\0';
            pSlot->present = 1;
        }
    }

    for (size_t i = 0; i < sizeof(kStoredKeys) / sizeof(kStoredKeys[0]); i++) {
        AttrSlot *pSlot = &gpAttributes->slot[kStoredKeys[i].slot];
        if (pSlot->present == 1)
            SQLWritePrivateProfileString(pDsn->value, kStoredKeys[i].key, pSlot->value, ODBC_INI);
    }
    WriteOtherKeys(pDsn->value, szOtherKeys);

    AttrSlot *pDriver = &gpAttributes->slot[KEY_DRIVER];
    pDriver->value[0] = '\0';
    SQLGetPrivateProfileString(pDsn->value, "Driver", "", pDriver->value, ATTR_VALUE_SIZE, ODBC_INI);
    RewriteDriverKey(pDriver->value, gszDriver);
    SQLWritePrivateProfileString(pDsn->value, "Driver", pDriver->value, ODBC_INI);

    if (fRemoveOriginal)
        SQLRemoveDSNFromIni(gszOriginalDSN);

    return TRUE;
}
