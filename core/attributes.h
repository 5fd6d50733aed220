/* The attribute record of the data source being set up, its keyword table and the parse of
 * the attribute string handed to ConfigDSN. */
#ifndef TALSETUP_ATTRIBUTES_H
#define TALSETUP_ATTRIBUTES_H

#include <windows.h>

#define ATTR_VALUE_MAX 512
#define ATTR_VALUE_SIZE (ATTR_VALUE_MAX + 1)
/* A keyword this long or longer is never looked up in an attribute string (dsn_keywords.def
 * marks the keywords it leaves to the dialogs; a parsed one this long does not compile). */
#define ATTR_KEYWORD_LOOKUP_LIMIT 18

/* Slot indices, in the order of dsn_keywords.def: KEY_DSN, KEY_DESC, ... */
enum {
#define DSN_KEYWORD(slot, keyword, parsed, stored, fresh, value, help) KEY_##slot,
#include "core/dsn_keywords.def"
#undef DSN_KEYWORD
    ATTR_KEYWORD_COUNT
};

typedef struct tagAttrSlot {
    INT32 present;
    char value[ATTR_VALUE_SIZE];
} AttrSlot;

typedef struct tagDsnAttributes {
    AttrSlot slot[ATTR_KEYWORD_COUNT];
} DsnAttributes;

typedef struct tagAttrKeyword {
    LPCSTR keyword;
    WORD index;
    BOOL fParsed;
} AttrKeyword;

extern const AttrKeyword gAttrKeywords[ATTR_KEYWORD_COUNT];
extern HGLOBAL ghAttributes;
extern DsnAttributes *gpAttributes;

void ParseAttributeString(LPCSTR lpszAttributes);

/* What a new data source gets in this slot when the request names nothing for it (dsn_keywords.def):
 * a text, the description of its driver, or NULL for a slot without a default. */
LPCSTR NewDataSourceDefault(int nKey);

/* Copies at most ATTR_VALUE_MAX bytes of `lpszSource` into a slot-sized buffer, never ending
 * inside a multibyte character. */
void CopyAttrValue(LPSTR lpszTarget, LPCSTR lpszSource);

#endif
