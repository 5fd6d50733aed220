/* ServicesIfc: the services component "talsvcmg.dll", loaded by its file name on the first call
 * of any of its forwarders and released when the last successful scmStop balances the starts. */
#ifndef TALSETUP_SERVICES_IFC_H
#define TALSETUP_SERVICES_IFC_H

#include "loader/loader.h"

#define SERVICES_ENTRY_COUNT 21

extern IfcRecord gServicesRecord;
extern IfcEntry gServicesEntries[SERVICES_ENTRY_COUNT + 1];
extern LONG gnServicesStarts;

WORD BindServicesIfc(LPCSTR lpszFile, IfcRecord *pRecord, IfcEntry *pTable);
WORD UnbindServicesIfc(IfcRecord *pRecord);

DWORD WINAPI scmStart(LONG *pHandle, DWORD dwFlags);
DWORD WINAPI scmStop(LONG *pHandle, DWORD dwFlags);
DWORD WINAPI scmEventLogInstall(LONG handle, LPCSTR lpszSource, DWORD dw1, DWORD dw2, DWORD dw3);
DWORD WINAPI scmEventLogOpen(LONG handle, LPCSTR lpszSource, LONG *pLog, DWORD dwMode);
DWORD WINAPI scmEventLogClose(LONG handle, LONG *pLog);
DWORD scmEventLogWriteTextV(LONG handle, LONG log, DWORD dwSeverity, LPCSTR lpszCategory,
                            LPCSTR lpszText, DWORD dw1, DWORD dw2, ...);
DWORD WINAPI scmVerQueryValue(LONG handle, LPCSTR lpszRule, LPCSTR lpszField, LPSTR *ppszValue);
DWORD WINAPI scmModLocateFile(LONG handle, DWORD dwFlags, LPCSTR lpszRule, LPSTR *ppszPath);
DWORD WINAPI scmFreeASCIIZ(LONG handle, LPSTR lpszText);

/* What the component exports for scmEventLogWriteTextV: the variable arguments arrive as the
 * address of the caller's list. */
typedef DWORD(WINAPI *PFN_scmEventLogWriteTextV)(LONG handle, LONG log, DWORD dwSeverity,
                                                 LPCSTR lpszCategory, LPCSTR lpszText, DWORD dw1,
                                                 DWORD dw2, va_list *pArgs);

#endif
