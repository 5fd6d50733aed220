/* Text helpers of the library: its "ANSI" text is the locale's multibyte encoding. */
#ifndef TALSETUP_TEXT_H
#define TALSETUP_TEXT_H

#include <windows.h>

/* Cuts `lpszText` to at most `cbMax` bytes, at a character boundary of the locale's encoding. */
void CutText(LPSTR lpszText, size_t cbMax);

/* Copies `lpszSource` into `lpszTarget` (room for cbMax bytes and a NUL), cut as CutText does. */
void CopyText(LPSTR lpszTarget, LPCSTR lpszSource, size_t cbMax);

/* Appends `lpszSource` to `lpszTarget`, keeping the whole at most cbMax bytes. */
void AppendText(LPSTR lpszTarget, LPCSTR lpszSource, size_t cbMax);

/* Formats string resource `uFormatId` of the library with one text argument into a slot-sized
 * buffer: longer text is cut at 512 bytes, at a character boundary. */
void FormatStringText(LPSTR lpszTarget, UINT uFormatId, LPCSTR lpszArgument);

/* Turns `lpszText` to lower case in place, character by character of the locale's encoding. */
void LowerText(LPSTR lpszText, size_t cbSize);

/* The length of the folder part of a path, its last separator included: a backslash and "/" both end a
 * folder (a Windows path may hold either, a UNC path begins with two), and "C:" is the folder
 * part of a drive-relative "C:FILE". 0 for a bare file name. */
size_t PathFolderLength(LPCSTR lpszPath);

/* Compares two texts without regard to case, as the ODBC installer compares section names. */
int CompareTextNoCase(LPCSTR lpszFirst, LPCSTR lpszSecond);

#endif
