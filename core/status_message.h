/* The engine's text for a status, and the sentences the library builds around it: shown by the
 * dialogs, posted as the installer error by requests without one. */
#ifndef TALSETUP_STATUS_MESSAGE_H
#define TALSETUP_STATUS_MESSAGE_H

#include <windows.h>

#include "engine/status_text.h"

/* The engine's text for a status, from the status-text library: lpszStatus is a buffer of
 * STATUS_TEXT_BUFFER_SIZE bytes, zero-filled before the call and NUL-terminated after it. */
void GetEngineStatusText(WORD wStatus, LPSTR lpszStatus);
/* The fixed sentence of a string resource followed directly by the engine's text for a status,
 * in lpszMessage (ATTR_VALUE_SIZE bytes), cut at ATTR_VALUE_MAX characters. */
void ComposeStatusMessage(UINT uSentenceId, LPCSTR lpszStatus, LPSTR lpszMessage);

#endif
