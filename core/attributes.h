/* The attribute record of the data source being set up, its keyword table and the parse of
 * the attribute string handed to ConfigDSN. */
#ifndef TALSETUP_ATTRIBUTES_H
#define TALSETUP_ATTRIBUTES_H

#include <windows.h>

#define ATTR_VALUE_MAX 512
#define ATTR_VALUE_SIZE (ATTR_VALUE_MAX + 1)
#define ATTR_KEYWORD_COUNT 10
/* Keywords this long or longer are never looked up. */
#define ATTR_KEYWORD_LOOKUP_LIMIT 18

/* Slot indices, in the order of gAttrKeywords. */
#define KEY_DSN 0
#define KEY_DESC 1
#define KEY_DBQ 2
#define KEY_DICTIONARY 3
#define KEY_DATAFILES 4
#define KEY_OPENMODE 5
#define KEY_DRIVER 6
#define KEY_TRANSLATEDLL 7
#define KEY_TRANSLATEOPTION 8
#define KEY_REPLICATION 9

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
} AttrKeyword;

extern const AttrKeyword gAttrKeywords[ATTR_KEYWORD_COUNT];
extern HGLOBAL ghAttributes;
extern DsnAttributes *gpAttributes;

void ParseAttributeString(LPCSTR lpszAttributes);

/* Copies at most ATTR_VALUE_MAX bytes of `lpszSource` into a slot-sized buffer, never ending
 * inside a multibyte character. */
void CopyAttrValue(LPSTR lpszTarget, LPCSTR lpszSource);

#endif
