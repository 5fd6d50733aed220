/* The library's own look at the data-source file: whether it holds a section, told from one read
 * of its bytes where that is certain, so that a request on a large file does not pay for a whole
 * parse by the installer (see SeeSectionInFile in odbc_installer.h). */
#include "installer/odbc_installer.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static BOOL SameLettersOfName(const char *pchText, const char *pszSection, size_t cbSection)
{
    for (size_t i = 0; i < cbSection; i++) {
        if (tolower((unsigned char)pchText[i]) != tolower((unsigned char)pszSection[i]))
            return FALSE;
    }
    return TRUE;
}

BOOL SameSectionName(LPCSTR lpszFirst, LPCSTR lpszSecond)
{
    size_t cbFirst = strlen(lpszFirst);
    return cbFirst == strlen(lpszSecond) && SameLettersOfName(lpszFirst, lpszSecond, cbFirst);
}

/* Whether the line holds a '[' with the name after it, in any case. */
static BOOL LineMayNameSection(const char *pchLine, const char *pchEnd, const char *pszSection, size_t cbSection)
{
    const char *pchBracket = (const char *)memchr(pchLine, '[', (size_t)(pchEnd - pchLine));
    if (pchBracket == NULL)
        return FALSE;
    for (const char *p = pchBracket + 1; (size_t)(pchEnd - p) >= cbSection; p++) {
        if (SameLettersOfName(p, pszSection, cbSection))
            return TRUE;
    }
    return FALSE;
}

/* Whether the line is the section's header as it is written: "[name]" from its first character,
 * the name in any case, nothing after it but blanks. */
static BOOL LineIsSectionHeader(const char *pchLine, const char *pchEnd, const char *pszSection, size_t cbSection)
{
    while (pchEnd > pchLine && (pchEnd[-1] == '\r' || pchEnd[-1] == ' ' || pchEnd[-1] == '\t'))
        pchEnd--;
    return (size_t)(pchEnd - pchLine) == cbSection + 2 && pchLine[0] == '[' && pchEnd[-1] == ']' &&
           SameLettersOfName(pchLine + 1, pszSection, cbSection);
}

/* Reads the whole file; NULL when it cannot be read. */
static char *ReadWholeFile(LPCSTR lpszFile, size_t *pcbText)
{
    FILE *pFile = fopen(lpszFile, "rb");
    if (pFile == NULL)
        return NULL;
    char *pszText = NULL;
    size_t cbText = 0;
    size_t cbRoom = 0;
    BOOL fRead = TRUE;
    for (;;) {
        if (cbRoom - cbText < 4096) {
            size_t cbNew = cbRoom == 0 ? 16384 : cbRoom * 2;
            char *pszNew = cbRoom > 64 * 1024 * 1024 ? NULL : (char *)realloc(pszText, cbNew);
            if (pszNew == NULL) {
                fRead = FALSE;
                break;
            }
            pszText = pszNew;
            cbRoom = cbNew;
        }
        size_t cbGot = fread(pszText + cbText, 1, cbRoom - cbText, pFile);
        cbText += cbGot;
        if (cbGot == 0) {
            fRead = !ferror(pFile);
            break;
        }
    }
    fclose(pFile);
    if (!fRead) {
        free(pszText);
        return NULL;
    }
    *pcbText = cbText;
    return pszText;
}

SECTION_SEEN SeeSectionInFile(LPCSTR lpszFile, LPCSTR lpszSection)
{
    size_t cbSection = strlen(lpszSection);
    size_t cbText = 0;

    char *pszText = ReadWholeFile(lpszFile, &cbText);
    if (pszText == NULL)
        return SECTION_UNSURE;
    BOOL fNamed = FALSE;
    BOOL fHeader = FALSE;
    BOOL fLongLine = FALSE;
    for (const char *pchLine = pszText; pchLine < pszText + cbText;) {
        const char *pchEnd = (const char *)memchr(pchLine, '\n', (size_t)(pszText + cbText - pchLine));
        if (pchEnd == NULL)
            pchEnd = pszText + cbText;
        if ((size_t)(pchEnd - pchLine) > INSTALLER_LINE_WHOLE)
            fLongLine = TRUE;
        if (LineMayNameSection(pchLine, pchEnd, lpszSection, cbSection)) {
            fNamed = TRUE;
            if (LineIsSectionHeader(pchLine, pchEnd, lpszSection, cbSection))
                fHeader = TRUE;
        }
        pchLine = pchEnd + 1;
    }
    free(pszText);
    if (!fNamed)
        return SECTION_ABSENT;
    return fHeader && !fLongLine ? SECTION_HELD : SECTION_UNSURE;
}
