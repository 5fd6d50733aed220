#include "core/engine_presence.h"

#include "core/config_dsn.h"
#include "core/message_box.h"
#include "core/setup_error.h"
#include "core/status_message.h"
#include "engine/status_text.h"
#include "engine/utility_ifc.h"
#include "loader/vtex_ifc.h"
#include "resources/resource.h"

#include <cstring>

// Bytes 0 to 7 are fixed, 8 to 15 stay zero, and 16 to 31 take the 16 bytes at pSource, or stay
// zero when it is NULL. The result is 1 only for a NULL pClientId.
WORD InitEngineClientId(EngineClientId *pClientId, const BYTE *pSource)
{
    if (pClientId == NULL)
        return 1;

    memset(pClientId->bytes, 0, sizeof(pClientId->bytes));
    pClientId->bytes[0] = 0x00;  /* 0x0700, little-endian */
    pClientId->bytes[1] = 0x07;
    pClientId->bytes[2] = 0x4B;  /* 0x4A4B, little-endian: "KJ" */
    pClientId->bytes[3] = 0x4A;
    pClientId->bytes[4] = 0x4C;
    pClientId->bytes[5] = 0x41;
    pClientId->bytes[6] = 0x0D;
    pClientId->bytes[7] = 0x41;
    if (pSource != NULL)
        memcpy(pClientId->bytes + 16, pSource, 16);
    return 0;
}

/* The status of the last engine call that failed: its text tells the caller why no engine
 * answers (an engine that is not started, or a data folder it cannot write). */
static WORD gwPresenceStatus = 0;

static BOOL EngineKindAnswers(WORD wKind)
{
    BYTE abVersion[ENGINE_VERSION_AREA_SIZE];
    DWORD dwStatus = DBUGetVersion(ENGINE_SESSION_NONE, wKind, 0, sizeof(abVersion), abVersion);
    // Only the low word is the status: 0x00010000 would still count as an answer.
    if ((WORD)dwStatus != 0)
        gwPresenceStatus = (WORD)dwStatus;
    return (WORD)dwStatus == 0;
}

static void RecordNoEngine(void)
{
    // One byte more than the status text needs, for the blank that parts it from the message it is
    // appended to.
    char szStatus[STATUS_TEXT_BUFFER_SIZE + 1];
    memset(szStatus, 0, sizeof(szStatus));
    if (gwPresenceStatus != 0) {
        szStatus[0] = ' ';
        GetEngineStatusText(gwPresenceStatus, szStatus + 1);
        // Without a text for the status the blank goes too, so the message does not end in one.
        if (szStatus[1] == '\0')
            szStatus[0] = '\0';
    }
    SetSetupErrorMessage(ODBC_ERROR_REQUEST_FAILED, IDS_NO_ENGINE, NULL, szStatus);
}

int CheckEnginePresence(HWND hwndOwner)
{
    char szCaption[ATTR_VALUE_SIZE];
    LoadStringA(ghInstance, IDS_SETUP_CAPTION, szCaption, sizeof(szCaption));
    gwPresenceStatus = 0;

    if (EngineKindAnswers(ENGINE_KIND_SERVER))
        return ENGINE_KIND_SERVER;
    if (EngineKindAnswers(ENGINE_KIND_WORKSTATION))
        return ENGINE_KIND_WORKSTATION;

    HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, ENGINE_DATA_BUFFER_SIZE);
    LPVOID pData = hData != NULL ? GlobalLock(hData) : NULL;
    if (pData == NULL) {
        if (hData != NULL)
            GlobalFree(hData);
        SetSetupError(ODBC_ERROR_OUT_OF_MEM, SETUP_ERROR_NO_MEMORY);
        return -1;
    }
    memset(pData, 0, ENGINE_DATA_BUFFER_SIZE);

    /* The identity's last 16 bytes carry no meaning for the start request; they go as zeros. */
    BYTE abClientSource[16];
    memset(abClientSource, 0, sizeof(abClientSource));
    EngineClientId clientId;
    InitEngineClientId(&clientId, abClientSource);

    BYTE abPosition[ENGINE_POSITION_BLOCK_SIZE];
    memset(abPosition, 0, sizeof(abPosition));
    DWORD dwDataLength = ENGINE_START_DATA_LENGTH;
    DWORD dwReserved = 0;

    DWORD dwStatus = vtexID(VTEX_OP_START_WORKSTATION, abPosition, pData, &dwDataLength,
                            ENGINE_START_DATA_LENGTH, 0, &dwReserved, 0, 0, &clientId);

    GlobalUnlock(hData);
    GlobalFree(hData);
    if ((WORD)dwStatus != 0)
        gwPresenceStatus = (WORD)dwStatus;

    if ((WORD)dwStatus == 0 && EngineKindAnswers(ENGINE_KIND_WORKSTATION))
        return ENGINE_KIND_WORKSTATION;

    RecordNoEngine();

    char szText[ATTR_VALUE_SIZE];
    LoadStringA(ghInstance, IDS_NO_ENGINE, szText, sizeof(szText));
    SetupMessageBox(hwndOwner, szText, szCaption, MB_OK | MB_ICONERROR);
    return -1;
}
