#include "core/text.h"

#include "core/attributes.h"
#include "core/config_dsn.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>

/* The length of the longest start of `lpszText` that is at most cbMax bytes long and ends
 * between two characters. */
static size_t FitLength(LPCSTR lpszText, size_t cbMax)
{
    LPCSTR lpszEnd = lpszText;
    while (*lpszEnd != '\0') {
        LPCSTR lpszNext = CharNextA(lpszEnd);
        // A character that would cross the limit is left out whole: two double-byte characters
        // with cbMax 3 give 2.
        if ((size_t)(lpszNext - lpszText) > cbMax)
            break;
        lpszEnd = lpszNext;
    }
    return (size_t)(lpszEnd - lpszText);
}

void CutText(LPSTR lpszText, size_t cbMax)
{
    lpszText[FitLength(lpszText, cbMax)] = '\0';
}

void CopyText(LPSTR lpszTarget, LPCSTR lpszSource, size_t cbMax)
{
    size_t cbCopy = FitLength(lpszSource, cbMax);
    // The length is already measured, and memmove allows the two texts to overlap.
    memmove(lpszTarget, lpszSource, cbCopy);
    lpszTarget[cbCopy] = '\0';
}

void AppendText(LPSTR lpszTarget, LPCSTR lpszSource, size_t cbMax)
{
    size_t cbTarget = strlen(lpszTarget);
    // Also keeps the unsigned subtraction below from wrapping; with 500 bytes held and cbMax 512,
    // 12 remain.
    if (cbTarget >= cbMax)
        return;
    CopyText(lpszTarget + cbTarget, lpszSource, cbMax - cbTarget);
}

void LowerText(LPSTR lpszText, size_t cbSize)
{
    wchar_t wszText[1025];
    // Stopping at 1024 characters leaves the last element for the NUL, which mbstowcs omits when
    // it reaches its limit.
    size_t nChars = mbstowcs(wszText, lpszText, 1024);
    if (nChars == (size_t)-1) {
        /* Not valid in the locale's encoding: lower the single-byte letters only. */
        for (char *p = lpszText; *p != '\0'; p++)
            *p = (char)tolower((unsigned char)*p);
        return;
    }
    wszText[nChars] = L'\0';
    for (size_t i = 0; i < nChars; i++)
        wszText[i] = (wchar_t)towlower((wint_t)wszText[i]);

    char szLower[4200];
    size_t cbLower = wcstombs(szLower, wszText, sizeof(szLower) - 1);
    // A lowered character that the locale cannot encode leaves the caller's text unchanged.
    if (cbLower == (size_t)-1)
        return;
    szLower[cbLower] = '\0';
    CopyText(lpszText, szLower, cbSize - 1);
}

int CompareTextNoCase(LPCSTR lpszFirst, LPCSTR lpszSecond)
{
    for (;; lpszFirst++, lpszSecond++) {
        int chFirst = tolower((unsigned char)*lpszFirst);
        int chSecond = tolower((unsigned char)*lpszSecond);
        if (chFirst != chSecond || chFirst == 0)
            return chFirst - chSecond;
    }
}

size_t PathFolderLength(LPCSTR lpszPath)
{
    size_t cbFolder = 0;
    if (((lpszPath[0] >= 'A' && lpszPath[0] <= 'Z') || (lpszPath[0] >= 'a' && lpszPath[0] <= 'z')) && lpszPath[1] == ':')
        cbFolder = 2;
    /* Whole characters at a time: in a double-byte encoding a trail byte may look like a backslash. */
    mblen(NULL, 0);
    for (LPCSTR p = lpszPath; *p != '\0';) {
        int cbChar = mblen(p, MB_CUR_MAX);
        if (cbChar <= 1) {
            if (*p == '\\' || *p == '/')
                cbFolder = (size_t)(p - lpszPath) + 1;
            cbChar = 1;
        }
        p += cbChar;
    }
    return cbFolder;
}

/* Room for a format of 512 bytes and an argument of 512 before the cut. */
#define FORMAT_WORK_SIZE 1025

void FormatStringText(LPSTR lpszTarget, UINT uFormatId, LPCSTR lpszArgument)
{
    char szFormat[ATTR_VALUE_SIZE];
    char szWork[FORMAT_WORK_SIZE];
    // Should the string fail to load, the empty format produces an empty result.
    szFormat[0] = '\0';
    LoadStringA(ghInstance, uFormatId, szFormat, sizeof(szFormat));
    // Formatting into a separate buffer lets the argument be the target itself.
    wsprintfA(szWork, szFormat, lpszArgument != NULL ? lpszArgument : "");
    CopyText(lpszTarget, szWork, ATTR_VALUE_MAX);
}
