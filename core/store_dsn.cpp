#include "core/store_dsn.h"

#include "core/config_dsn.h"
#include "core/data_source_lock.h"
#include "core/data_source_rights.h"
#include "core/driver_key.h"
#include "core/message_box.h"
#include "core/setup_error.h"
#include "core/status_message.h"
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
#define ODBC_INI "odbc.ini"

/* The installer gives a section's key names one after another, each NUL-terminated, an empty
 * name last, and silently stops at the first name that does not fit: a list is whole only when
 * the room left could have held the longest name it gives. */
#define KEY_LIST_START_SIZE 4096
#define KEY_LIST_SPARE (INSTALLER_LINE_MAX + 2)
#define VALUE_START_SIZE (INSTALLER_LINE_MAX + 2)
/* No answer of the installer's is longer; beyond it an answer is taken as it stands. */
#define PROFILE_TEXT_LIMIT (1024 * 1024)

/* The keys of a data source's section, in the order they are written, and their slots. */
static const struct {
    LPCSTR key;
    int slot;
} kStoredKeys[] = {
#define DSN_KEYWORD(slot, keyword, parsed, stored, fresh, value, help) DSN_STORED_KEY_##stored(keyword, KEY_##slot)
#define DSN_STORED_KEY_1(keyword, slot) {keyword, slot},
#define DSN_STORED_KEY_0(keyword, slot)
#include "core/dsn_keywords.def"
#undef DSN_STORED_KEY_0
#undef DSN_STORED_KEY_1
#undef DSN_KEYWORD
};

#define STORED_KEY_COUNT (sizeof(kStoredKeys) / sizeof(kStoredKeys[0]))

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

/* A control character ends a line of odbc.ini (or of a connection string) and would let a
 * name add lines, keys and whole sections of its own. */
static BOOL HoldsControlCharacter(LPCSTR lpszText)
{
    for (const unsigned char *p = (const unsigned char *)lpszText; *p != '\0'; p++) {
        if (*p < 0x20 || *p == 0x7F)
            return TRUE;
    }
    return FALSE;
}

/* What ends a line of odbc.ini for the installers' readers, and for other programs that read it
 * (a carriage return ends one for many): a value that holds one would add lines of its own. Any
 * other byte of a value (a tab, a bracket, a blank at an end) stays within its line; the
 * installer trims blanks at its ends as it reads. A NUL cannot be in a value: it ends it. */
static BOOL HoldsLineBreak(LPCSTR lpszText)
{
    return strpbrk(lpszText, "\n\r") != NULL;
}

BOOL IsStorableDsnName(LPCSTR lpszName)
{
    size_t cbName = strlen(lpszName);
    if (HoldsControlCharacter(lpszName))
        return FALSE;
    /* The installer trims the names it is given: a blank at either end would make it store, or
     * remove, another data source than the one that was checked. */
    return cbName == 0 || (lpszName[0] != ' ' && lpszName[cbName - 1] != ' ');
}

/* A refusal of the request's text: posted, and told in a box where there is a window. */
static void ReportRefusedText(HWND hwndOwner, UINT idText, LPCSTR lpszInsert)
{
    SetSetupErrorMessage(ODBC_ERROR_INVALID_KEYWORD_VALUE, idText, lpszInsert, NULL);
    if (hwndOwner == NULL)
        return;
    char szCaption[ATTR_VALUE_SIZE];
    char szMessage[ATTR_VALUE_SIZE];
    LoadStringA(ghInstance, IDS_SETUP_CAPTION_NAME, szCaption, sizeof(szCaption));
    FormatStringText(szMessage, idText, lpszInsert);
    SetupMessageBox(hwndOwner, szMessage, szCaption, MB_ICONINFORMATION);
}

void ReportBadDsnName(HWND hwndOwner)
{
    ReportRefusedText(hwndOwner, IDS_BAD_DSN_NAME, gpAttributes->slot[KEY_DSN].value);
}

/* A value that would end its line: the key and why, never the name. */
static void ReportValueLineBreak(HWND hwndOwner, LPCSTR lpszKey)
{
    ReportRefusedText(hwndOwner, IDS_VALUE_LINE_BREAK, lpszKey);
}

/* Nothing of the request may change the shape of odbc.ini: the driver description, the name
 * and every value that would be written. Refused before anything is looked up or written. */
static BOOL CheckRequestText(HWND hwndOwner)
{
    if (gszDriver == NULL || gszDriver[0] == '\0' || HoldsControlCharacter(gszDriver)) {
        SetSetupError(ODBC_ERROR_INVALID_NAME, SETUP_ERROR_BAD_DRIVER);
        return FALSE;
    }
    if (!IsStorableDsnName(gpAttributes->slot[KEY_DSN].value)) {
        ReportBadDsnName(hwndOwner);
        return FALSE;
    }
    for (size_t i = 0; i < STORED_KEY_COUNT; i++) {
        AttrSlot *pSlot = &gpAttributes->slot[kStoredKeys[i].slot];
        if (pSlot->present == 1 && HoldsLineBreak(pSlot->value)) {
            ReportValueLineBreak(hwndOwner, kStoredKeys[i].key);
            return FALSE;
        }
    }
    return TRUE;
}

/* The named database of the DBQ slot exists. The slot itself is the name buffer, so that the
 * catalogue's own spelling of the name is what gets stored. */
static BOOL CheckDatabase(HWND hwndOwner, LPCSTR lpszCaption)
{
    NamedDatabaseFlags flags;
    memset(&flags, 0, sizeof(flags));
    char szDictionary[DICTIONARY_AREA_SIZE];
    char szDataLocations[ATTR_VALUE_SIZE];
    DWORD dwDictionaryLength = sizeof(szDictionary);
    DWORD dwDataLength = sizeof(szDataLocations);
    szDictionary[0] = '\0';
    szDataLocations[0] = '\0';

    WORD wStatus = GetNamedDatabaseInfo(ghEngineSession, (WORD)gnEngineKind, gpAttributes->slot[KEY_DBQ].value,
                                        &flags, &dwDictionaryLength, szDictionary, &dwDataLength,
                                        szDataLocations);
    if (wStatus == 0)
        return TRUE;

    char szStatus[STATUS_TEXT_BUFFER_SIZE];
    GetEngineStatusText(wStatus, szStatus);
    SetSetupErrorMessage(wStatus == STATUS_CATALOGUE_NO_MEMORY ? ODBC_ERROR_OUT_OF_MEM : ODBC_ERROR_INVALID_KEYWORD_VALUE,
                         IDS_LOOKUP_DATABASE_FAILED, NULL, szStatus);

    if (hwndOwner != NULL) {
        char szMessage[ATTR_VALUE_SIZE];
        ComposeStatusMessage(IDS_LOOKUP_DATABASE_FAILED, szStatus, szMessage);
        SetupMessageBox(hwndOwner, szMessage, lpszCaption, MB_ICONERROR);
    }
    return FALSE;
}

/* What a key list's buffer is filled with before the installer writes into it: no key name holds
 * a line break, so the list ends where the first one is left. */
#define KEY_LIST_UNWRITTEN '\n'

/* The length of the list the installer wrote, its closing NUL included; `cbRoom` when it left
 * no byte unwritten. Its answered length cannot tell this: it stops at a key without a name
 * (a line "=value"), which lists as an empty name like the list's end. */
static size_t KeyListLength(LPCSTR lpszKeys, size_t cbRoom)
{
    LPCSTR pchUnwritten = (LPCSTR)memchr(lpszKeys, KEY_LIST_UNWRITTEN, cbRoom);
    return pchUnwritten != NULL ? (size_t)(pchUnwritten - lpszKeys) : cbRoom;
}

/* Drops the empty names from a key list of cbList bytes, so that only its end is one. A key
 * without a name cannot be read back by name: the installer answers another key's value. */
static void DropEmptyKeyNames(LPSTR lpszKeys, size_t cbList)
{
    size_t cbKept = 0;
    for (size_t i = 0; i < cbList;) {
        size_t cbName = strnlen(lpszKeys + i, cbList - i);
        if (cbName > 0) {
            memmove(lpszKeys + cbKept, lpszKeys + i, cbName);
            cbKept += cbName;
            lpszKeys[cbKept++] = '\0';
        }
        i += cbName + 1;
    }
    lpszKeys[cbKept] = '\0';
}

/* The key names of a section as the installer lists them, empty names left out, in a block
 * the caller frees; NULL when there is no memory. */
static LPSTR ReadKeyNames(LPCSTR lpszSection)
{
    for (size_t cbRoom = KEY_LIST_START_SIZE;; cbRoom *= 2) {
        LPSTR lpszKeys = (LPSTR)malloc(cbRoom);
        if (lpszKeys == NULL)
            return NULL;
        memset(lpszKeys, KEY_LIST_UNWRITTEN, cbRoom);
        SQLGetPrivateProfileString(lpszSection, NULL, "", lpszKeys, (int)cbRoom, ODBC_INI);
        size_t cbList = KeyListLength(lpszKeys, cbRoom);
        if (cbRoom - cbList > KEY_LIST_SPARE || cbRoom >= PROFILE_TEXT_LIMIT) {
            if (cbList > cbRoom - 2)
                cbList = cbRoom - 2;
            DropEmptyKeyNames(lpszKeys, cbList);
            lpszKeys[cbRoom - 1] = '\0';
            return lpszKeys;
        }
        free(lpszKeys);
    }
}

/* One key's value, whole, in a block the caller frees; NULL when there is no memory. */
static LPSTR ReadKeyValue(LPCSTR lpszSection, LPCSTR lpszKey)
{
    for (size_t cbRoom = VALUE_START_SIZE;; cbRoom *= 2) {
        LPSTR lpszValue = (LPSTR)calloc(cbRoom, 1);
        if (lpszValue == NULL)
            return NULL;
        SQLGetPrivateProfileString(lpszSection, lpszKey, "", lpszValue, (int)cbRoom, ODBC_INI);
        lpszValue[cbRoom - 1] = '\0';
        if (strlen(lpszValue) < cbRoom - 1 || cbRoom >= PROFILE_TEXT_LIMIT)
            return lpszValue;
        free(lpszValue);
    }
}

/* A key this request writes itself: "Driver", and each of ours whose slot it gives. */
static BOOL IsWrittenFromTheRecord(LPCSTR lpszKey)
{
    if (CompareTextNoCase(lpszKey, "Driver") == 0)
        return TRUE;
    for (size_t i = 0; i < STORED_KEY_COUNT; i++) {
        if (CompareTextNoCase(lpszKey, kStoredKeys[i].key) == 0)
            return gpAttributes->slot[kStoredKeys[i].slot].present == 1;
    }
    return FALSE;
}

/* Every other key of a stored section, whole, as key=value pairs ending in an empty key, in a
 * block the caller frees: what a renamed data source takes along. NULL when there is no
 * memory. */
static LPSTR ReadKeptKeys(LPCSTR lpszSection)
{
    LPSTR lpszNames = ReadKeyNames(lpszSection);
    if (lpszNames == NULL)
        return NULL;

    size_t cbKept = 1;
    LPSTR lpszKept = (LPSTR)calloc(cbKept, 1);
    for (LPCSTR lpszKey = lpszNames; lpszKept != NULL && *lpszKey != '\0'; lpszKey += strlen(lpszKey) + 1) {
        if (IsWrittenFromTheRecord(lpszKey))
            continue;
        LPSTR lpszValue = ReadKeyValue(lpszSection, lpszKey);
        if (lpszValue == NULL) {
            free(lpszKept);
            lpszKept = NULL;
            break;
        }
        size_t cbKey = strlen(lpszKey) + 1;
        size_t cbValue = strlen(lpszValue) + 1;
        LPSTR lpszGrown = (LPSTR)realloc(lpszKept, cbKept + cbKey + cbValue);
        if (lpszGrown == NULL) {
            free(lpszKept);
            lpszKept = NULL;
        } else {
            lpszKept = lpszGrown;
            memcpy(lpszKept + cbKept - 1, lpszKey, cbKey);
            memcpy(lpszKept + cbKept - 1 + cbKey, lpszValue, cbValue);
            cbKept += cbKey + cbValue;
            lpszKept[cbKept - 1] = '\0';
        }
        free(lpszValue);
    }
    free(lpszNames);
    return lpszKept;
}

static BOOL WriteKeptKeys(LPCSTR lpszSection, LPCSTR lpszKept)
{
    for (LPCSTR lpszKey = lpszKept; *lpszKey != '\0';) {
        LPCSTR lpszValue = lpszKey + strlen(lpszKey) + 1;
        if (!SQLWritePrivateProfileString(lpszSection, lpszKey, lpszValue, ODBC_INI))
            return FALSE;
        lpszKey = lpszValue + strlen(lpszValue) + 1;
    }
    return TRUE;
}

/* Whether a data source of this name is stored: its section has a key. */
static BOOL IsDataSourceStored(LPCSTR lpszName)
{
    char szKeys[KEY_LIST_SPARE + 1];
    memset(szKeys, 0, sizeof(szKeys));
    /* The length answered tells, not the first name: a line "=value" lists as an empty name,
     * which would look like a section without keys and have a configure rewrite it whole. */
    return SQLGetPrivateProfileString(lpszName, NULL, "", szKeys, sizeof(szKeys), ODBC_INI) > 0;
}

static void SetNewDataSourceDefaults(void)
{
    for (int nKey = 0; nKey < ATTR_KEYWORD_COUNT; nKey++) {
        AttrSlot *pSlot = &gpAttributes->slot[nKey];
        LPCSTR lpszDefault = NewDataSourceDefault(nKey);
        if (lpszDefault != NULL && pSlot->present == 0) {
            CopyAttrValue(pSlot->value, lpszDefault);
            pSlot->present = 1;
        }
    }
}

/* A write the installer could not make ends the request: it is not reported as done. */
static BOOL WriteRecordKeys(LPCSTR lpszSection)
{
    for (size_t i = 0; i < STORED_KEY_COUNT; i++) {
        AttrSlot *pSlot = &gpAttributes->slot[kStoredKeys[i].slot];
        if (pSlot->present == 1 && !SQLWritePrivateProfileString(lpszSection, kStoredKeys[i].key, pSlot->value, ODBC_INI))
            return FALSE;
    }
    return TRUE;
}

/* Steps 4 to 11, under the lock of the data sources' file: what is read is still so when it is
 * written. Every read and write here is a whole pass of the installer over odbc.ini, so none is
 * made that the outcome does not need. */
static BOOL WriteDataSource(HWND hwndOwner, LPCSTR lpszDriverValue)
{
    AttrSlot *pDsn = &gpAttributes->slot[KEY_DSN];
    BOOL fRenamed = !gfNewDSN && strcmp(pDsn->value, gszOriginalDSN) != 0;
    BOOL fAsk = (gfNewDSN || fRenamed) && hwndOwner != NULL;

    /* Only the question and a configure need to know; without a window an add overwrites. */
    BOOL fStored = (fAsk || !gfNewDSN) && IsDataSourceStored(pDsn->value);
    if (fAsk && fStored) {
        char szMessage[ATTR_VALUE_SIZE];
        FormatStringText(szMessage, IDS_OVERWRITE_DSN, pDsn->value);
        int nAnswer = SetupMessageBox(hwndOwner, szMessage, NULL, MB_YESNO | MB_ICONQUESTION);
        if (nAnswer != IDYES) {
            SetSetupError(nAnswer == IDNO ? ODBC_ERROR_USER_CANCELED : ODBC_ERROR_INVALID_HWND, szMessage);
            return FALSE;
        }
    }

    if (CheckDsnName(pDsn->value) != 0) {
        ReportBadDsnName(hwndOwner);
        return FALSE;
    }

    /* A configure under the stored name changes the keys it gives and the driver in place:
     * every other key, of ours or of anyone else, stays exactly as it is. */
    if (!gfNewDSN && !fRenamed && fStored) {
        if (!WriteRecordKeys(pDsn->value) ||
            !SQLWritePrivateProfileString(pDsn->value, "Driver", lpszDriverValue, ODBC_INI)) {
            ReportDataSourceWriteFailure();
            return FALSE;
        }
        return TRUE;
    }

    /* A renamed data source takes every key along that the request does not give. */
    LPSTR lpszKept = NULL;
    if (fRenamed) {
        lpszKept = ReadKeptKeys(gszOriginalDSN);
        if (lpszKept == NULL) {
            SetSetupError(ODBC_ERROR_OUT_OF_MEM, SETUP_ERROR_NO_MEMORY);
            return FALSE;
        }
    }

    /* A new name is written before the old one is removed, so that a name the installer refuses
     * loses nothing. Names that differ only in case are one entry of the installer: writing the
     * new one replaces it. The driver key is written with the section, in its final form. */
    BOOL fRemoveOriginal = fRenamed && CompareTextNoCase(pDsn->value, gszOriginalDSN) != 0;
    if (!SQLWriteDSNToIni(pDsn->value, lpszDriverValue)) {
        /* The installer refuses a name, and fails a file it may not write, in the same way. */
        if (!RecordDataSourceFileDenied())
            ReportBadDsnName(hwndOwner);
        free(lpszKept);
        return FALSE;
    }

    if (gfNewDSN)
        SetNewDataSourceDefaults();
    BOOL fWritten = WriteRecordKeys(pDsn->value) && (lpszKept == NULL || WriteKeptKeys(pDsn->value, lpszKept));
    free(lpszKept);
    if (!fWritten) {
        ReportDataSourceWriteFailure();
        return FALSE;
    }

    if (fRemoveOriginal)
        SQLRemoveDSNFromIni(gszOriginalDSN);
    return TRUE;
}

BOOL StoreDsn(HWND hwndOwner)
{
    AttrSlot *pDsn = &gpAttributes->slot[KEY_DSN];
    char szCaption[ATTR_VALUE_SIZE];
    LoadStringA(ghInstance, IDS_CLIENT_SETUP_CAPTION, szCaption, sizeof(szCaption));

    if (pDsn->value[0] == '\0') {
        SetSetupError(ODBC_ERROR_INVALID_KEYWORD_VALUE, SETUP_ERROR_NO_NAME);
        return FALSE;
    }
    if (gfNewDSN && gpAttributes->slot[KEY_DBQ].value[0] == '\0') {
        SetSetupError(ODBC_ERROR_INVALID_KEYWORD_VALUE, SETUP_ERROR_NO_DATABASE);
        return FALSE;
    }
    if (!CheckRequestText(hwndOwner))
        return FALSE;

    if (gpAttributes->slot[KEY_DBQ].present == 1 && !CheckDatabase(hwndOwner, szCaption))
        return FALSE;

    /* The installer writes the driver's description as the "Driver" key; what is stored is the
     * client-interface driver registered beside the driver of that description. */
    AttrSlot *pDriver = &gpAttributes->slot[KEY_DRIVER];
    CopyAttrValue(pDriver->value, gszDriver);
    RewriteDriverKey(pDriver->value, gszDriver);

    /* Made again from the lock on when another program changed the file meanwhile. */
    HANDLE hLock;
    BOOL fResult;
    do {
        if (!LockDataSources(&hLock))
            return FALSE;
        fResult = WriteDataSource(hwndOwner, pDriver->value);
        if (!UnlockDataSources(hLock, fResult))
            fResult = FALSE;
    } while (!fResult && DataSourcesChangedMeanwhile());
    return fResult;
}
