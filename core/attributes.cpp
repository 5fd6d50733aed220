#include "core/attributes.h"

#include "core/config_dsn.h"
#include "core/text.h"

#include <cstring>

const AttrKeyword gAttrKeywords[ATTR_KEYWORD_COUNT] = {
#define DSN_KEYWORD(slot, keyword, parsed, stored, fresh, value, help) {keyword, KEY_##slot, parsed},
#include "core/dsn_keywords.def"
#undef DSN_KEYWORD
};

/* A keyword that the attribute string is to set and that its lookup would never find. */
#define DSN_KEYWORD(slot, keyword, parsed, stored, fresh, value, help)                                              \
    static_assert(!(parsed) || sizeof(keyword) - 1 < ATTR_KEYWORD_LOOKUP_LIMIT,                       \
                  "the attribute string's keyword " keyword " is too long to be looked up");
#include "core/dsn_keywords.def"
#undef DSN_KEYWORD

/* Each slot's default for a new data source, by the kind of its default. */
#define DSN_DEFAULT_NONE(value) NULL
#define DSN_DEFAULT_VALUE(value) value
#define DSN_DEFAULT_DRIVER(value) ""
static const LPCSTR kNewDefaults[ATTR_KEYWORD_COUNT] = {
#define DSN_KEYWORD(slot, keyword, parsed, stored, fresh, value, help) DSN_DEFAULT_##fresh(value),
#include "core/dsn_keywords.def"
#undef DSN_KEYWORD
};
static const BOOL kDriverDefaults[ATTR_KEYWORD_COUNT] = {
#define DSN_KEYWORD(slot, keyword, parsed, stored, fresh, value, help) DSN_DRIVER_DEFAULT_##fresh,
#define DSN_DRIVER_DEFAULT_NONE FALSE
#define DSN_DRIVER_DEFAULT_VALUE FALSE
#define DSN_DRIVER_DEFAULT_DRIVER TRUE
#include "core/dsn_keywords.def"
#undef DSN_KEYWORD
};

LPCSTR NewDataSourceDefault(int nKey)
{
    if (nKey < 0 || nKey >= ATTR_KEYWORD_COUNT)
        return NULL;
    if (kDriverDefaults[nKey])
        return gszDriver != NULL ? gszDriver : "";
    return kNewDefaults[nKey];
}

HGLOBAL ghAttributes = NULL;
DsnAttributes *gpAttributes = NULL;

void CopyAttrValue(LPSTR lpszTarget, LPCSTR lpszSource)
{
    CopyText(lpszTarget, lpszSource, ATTR_VALUE_MAX);
}

/* The slot of a keyword, compared without regard to case; -1 when none matches. */
static int FindKeywordSlot(LPCSTR lpszKeyword, size_t cbKeyword)
{
    if (cbKeyword >= ATTR_KEYWORD_LOOKUP_LIMIT)
        return -1;

    char szKeyword[ATTR_KEYWORD_LOOKUP_LIMIT];
    memcpy(szKeyword, lpszKeyword, cbKeyword);
    szKeyword[cbKeyword] = '\0';

    for (int i = 0; i < ATTR_KEYWORD_COUNT; i++) {
        if (gAttrKeywords[i].fParsed && CompareTextNoCase(szKeyword, gAttrKeywords[i].keyword) == 0)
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
