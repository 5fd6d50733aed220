/* Cutting the library's "ANSI" text, which is the locale's multibyte encoding (UTF-8 on a usual
 * system), so that a cut never splits a character. The current locale's LC_CTYPE decides what a
 * character is; a byte that starts no valid character counts as one character of its own, and
 * an incomplete character at the cut is dropped whole.
 */
#ifndef TALWIN_TEXT_H
#define TALWIN_TEXT_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Length, in bytes, of the longest start of `text` (up to its NUL) that is at most `maxBytes`
 * long and ends on a character boundary. */
size_t TextFitLength(const char *text, size_t maxBytes);

/* Cuts `text` in place to at most `maxBytes` bytes at a character boundary; returns its length. */
size_t CutTextToFit(char *text, size_t maxBytes);

/* Copies `source` into `dest` of `destSize` bytes: at most destSize - 1 bytes, cut at a
 * character boundary, and a NUL. Returns the length copied; nothing is written when destSize
 * is 0. */
size_t CopyTextToFit(char *dest, size_t destSize, const char *source);

#ifdef __cplusplus
}

#include <string_view>

namespace talwin {
// The same measure for a text that need not end in a NUL.
size_t TextFitLength(std::string_view text, size_t maxBytes);
}  // namespace talwin
#endif

#endif
