/*
 * Fills the slots of gpAttributes from a list of "keyword=value" strings, each ended by a NUL,
 * with an empty string after the last. ParseAttributeString walks the list, FindKeywordSlot turns
 * a keyword into a slot number and CopyAttrValue stores the value. gpAttributes must point to a
 * record before the parse starts.
 */
#include "core/attributes.h"

#include "core/text.h"

#include <cstring>

const AttrKeyword gAttrKeywords[ATTR_KEYWORD_COUNT] = {
    {"DSN", KEY_DSN},
    {"Description", KEY_DESC},
    {"DBQ", KEY_DBQ},
    {"Dictionary Location", KEY_DICTIONARY},
    {"Data file locations", KEY_DATAFILES},
    {"OpenMode", KEY_OPENMODE},
    {"Driver", KEY_DRIVER},
    {"TranslationDLL", KEY_TRANSLATEDLL},
    {"TranslationOption", KEY_TRANSLATEOPTION},
    {"ReplicationSystem", KEY_REPLICATION},
};

HGLOBAL ghAttributes = NULL;
DsnAttributes *gpAttributes = NULL;

void CopyAttrValue(LPSTR lpszTarget, LPCSTR lpszSource)
{
    CopyText(lpszTarget, lpszSource, ATTR_VALUE_MAX);
}

/* The slot of a keyword, compared without regard to case; -1 when none matches. */
static int FindKeywordSlot(LPCSTR lpszKeyword, size_t cbKeyword)
{
    // Tested before the copy, so that the keyword and its NUL fit the buffer.
    if (cbKeyword >= ATTR_KEYWORD_LOOKUP_LIMIT)
        return -1;

    char szKeyword[ATTR_KEYWORD_LOOKUP_LIMIT];
    memcpy(szKeyword, lpszKeyword, cbKeyword);
    szKeyword[cbKeyword] = '\0';

    for (int i = 0; i < ATTR_KEYWORD_COUNT; i++) {
        if (CompareTextNoCase(szKeyword, gAttrKeywords[i].keyword) == 0)
            return gAttrKeywords[i].index;
    }
    return -1;
}

void ParseAttributeString(LPCSTR lpszAttributes)
{
    LPCSTR lpszPair = lpszAttributes;

    while (*lpszPair != '\0') {
        LPCSTR lpszEquals = lpszPair;
        while (*lpszEquals != '\0' && *lpszEquals != '=')
            lpszEquals++;
        if (*lpszEquals != '=')
            return;  /* a pair without "=" ends the list */

        int nSlot = FindKeywordSlot(lpszPair, (size_t)(lpszEquals - lpszPair));
        LPCSTR lpszValue = lpszEquals + 1;
        if (nSlot >= 0) {
            // "DSN=" marks the slot present too, and a repeated keyword overwrites the earlier
            // value.
            gpAttributes->slot[nSlot].present = 1;
            CopyAttrValue(gpAttributes->slot[nSlot].value, lpszValue);
        }

        // Lands on the next pair or on the NUL that ends the list: in "DSN=a", NUL, "DBQ=b", NUL,
        // NUL it goes from "a" to "DBQ".
        lpszPair = lpszValue + strlen(lpszValue) + 1;
    }
}
