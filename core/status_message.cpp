#include "core/status_message.h"

#include "core/attributes.h"
#include "core/config_dsn.h"
#include "core/text.h"

#include <string.h>

void GetEngineStatusText(WORD wStatus, LPSTR lpszStatus)
{
    memset(lpszStatus, 0, STATUS_TEXT_BUFFER_SIZE);
    KstrGetStatusText(wStatus, lpszStatus, 1);
    lpszStatus[STATUS_TEXT_BUFFER_SIZE - 1] = '\0';
}

void ComposeStatusMessage(UINT uSentenceId, LPCSTR lpszStatus, LPSTR lpszMessage)
{
    lpszMessage[0] = '\0';
    LoadStringA(ghInstance, uSentenceId, lpszMessage, ATTR_VALUE_SIZE);
    AppendText(lpszMessage, lpszStatus, ATTR_VALUE_MAX);
}
