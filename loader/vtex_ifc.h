/* VTEXIfc: the engine core, bound on the first vtexID call. */
#ifndef TALSETUP_VTEX_IFC_H
#define TALSETUP_VTEX_IFC_H

#include "loader/loader.h"

/* Declares the vtexID forwarder, the pointer types of the core's two entries and the shared
   binding state, which vtexID changes under gVtexLock. */
#define VTEX_OP_RELEASE 25
#define VTEX_OP_START_WORKSTATION 26

typedef DWORD(WINAPI *PFN_vtexID)(DWORD dwOperation, LPVOID pPosition, LPVOID pData, LPDWORD pdwDataLength,
                                  DWORD dwKeyLength, DWORD dwKeyNumber, LPDWORD pdwReserved,
                                  DWORD dw8, DWORD dw9, LPVOID pClientId);
typedef DWORD(WINAPI *PFN_VtexidAdmin)(WORD wFunction, LPVOID pReserved, DWORD dwValue, LPVOID pBuffer,
                                       LPDWORD pdwLength);

DWORD WINAPI vtexID(DWORD dwOperation, LPVOID pPosition, LPVOID pData, LPDWORD pdwDataLength,
                    DWORD dwKeyLength, DWORD dwKeyNumber, LPDWORD pdwReserved, DWORD dw8, DWORD dw9,
                    LPVOID pClientId);

/* Holds -1 while taken and 0 when free. It is not recursive, so a holder that calls vtexID would
   spin forever. */
extern LONG volatile gVtexLock;
extern BOOL gfVtexBound;
extern LONG gnVtexCallsActive;
extern IfcRecord gVtexRecord;
extern IfcEntry gVtexEntries[3];
extern LONG ghVtexScm;

/* Takes no lock itself; EnterVtexIfc calls it with gVtexLock held. */
WORD BindVtexIfc(void);
WORD UnbindVtexIfc(void);
/* After a 0 return the caller owes one decrement of gnVtexCallsActive; any other status counted
   nothing. */
WORD EnterVtexIfc(void);

#endif
