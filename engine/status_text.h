/* The engine's status-text library (TALMSG32), linked with the setup library. Its one function
 * writes the text for an engine status, NUL-terminated, into a zero-filled buffer of
 * STATUS_TEXT_BUFFER_SIZE bytes; the third argument is always 1. The result is not used. */
#ifndef TALSETUP_STATUS_TEXT_H
#define TALSETUP_STATUS_TEXT_H

#include <windows.h>

#define STATUS_TEXT_BUFFER_SIZE 251

#ifdef __cplusplus
extern "C" {
#endif

DWORD WINAPI KstrGetStatusText(DWORD dwStatus, LPSTR lpBuffer, DWORD dwSelector);

#ifdef __cplusplus
}
#endif

#endif
