/* The check, before an add or configure request, that an engine answers, and of which kind. */
#ifndef TALSETUP_ENGINE_PRESENCE_H
#define TALSETUP_ENGINE_PRESENCE_H

#include <windows.h>

#define ENGINE_KIND_SERVER 1
#define ENGINE_KIND_WORKSTATION 5
#define ENGINE_CLIENT_ID_SIZE 32
#define ENGINE_DATA_BUFFER_SIZE 33455
#define ENGINE_POSITION_BLOCK_SIZE 128
#define ENGINE_VERSION_AREA_SIZE 20
#define ENGINE_START_DATA_LENGTH 75

typedef struct tagEngineClientId {
    BYTE bytes[ENGINE_CLIENT_ID_SIZE];
} EngineClientId;

int CheckEnginePresence(HWND hwndOwner);
WORD InitEngineClientId(EngineClientId *pClientId, const BYTE *pSource);

#endif
