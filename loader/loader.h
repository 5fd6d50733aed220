/* BootstrapLdr: binding rules, component location, loading, symbol import and the reporting
 * of load failures.
 *
 * How a component gets loaded, for instance on the first DBUGetVersion:
 *   forwarder DBUGetVersion (loader/utils_ifc.cpp) finds its record unbound and calls
 *   BindUtilsIfc: ldrBeginContext opens the context and its event log through the services
 *     component (loader/services_ifc.cpp binds "talsvcmg.dll" itself on its first call),
 *   ldrLocateComponent (loader.cpp) checks the rule's platform with scmVerQueryValue and asks
 *     scmModLocateFile for the file: the services component matches the rule's type and version
 *     range against its registry, components.reg beside it (components/services),
 *   ldrLoadComponent loads that file with talwin::LoadEngineModule: on Linux LoadLibraryA, which
 *     the platform layer maps to its Linux name and dlopens (platform/src/modules.cpp,
 *     module_names.cpp); on Windows from TALSETUP.DLL's folder first
 *     (windows/support/engine_modules.cpp),
 *   ldrImportEntry looks each entry of the descriptor table up with GetProcAddress (dlsym),
 *   and the forwarder calls the entry it now has. */
#ifndef TALSETUP_LOADER_H
#define TALSETUP_LOADER_H

#include <windows.h>

/* Loader statuses (16-bit engine statuses). */
#define LDR_PLATFORM_REFUSED 8004
#define LDR_ENTRY_NOT_BOUND 8005
#define LDR_LOAD_FAILED 8020
#define LDR_ENTRY_UNNAMED 8024
#define LDR_NO_SUCH_FIELD 8027
#define LDR_PLATFORM_UNKNOWN 8031
#define LDR_SYMBOL_NOT_FOUND 8033
#define LDR_NO_CONTEXT 65535

#define IFC_KIND_UNBOUND 255
#define IFC_KIND_W3 2
#define IFC_ENTRY_MARKER 1
#define IFC_CLOSING_MARKER 255

#define LDR_MESSAGE_SIZE 1024

typedef struct tagIfcEntry {
    DWORD marker;
    LPCSTR name;
    LPCSTR decoratedName;
    WORD id;
    FARPROC entry;
} IfcEntry;

typedef struct tagIfcRecord {
    DWORD kind;
    HMODULE module;
} IfcRecord;

typedef struct tagLoaderContext {
    LONG handle;
    LONG log;
    CHAR name[16];
    CHAR code[4];
    WORD started;
} LoaderContext;

extern LoaderContext gLoaderContext;

WORD ldrReport(DWORD dwSeverity, LPCSTR lpszCode, LPCSTR lpszText);
WORD ldrShowLoadError(LPCSTR lpszText);
WORD ldrSetContext(LONG handle, LONG log, LPCSTR lpszName, LPCSTR lpszCode, LONG *pOldHandle,
                   LONG *pOldLog, LPSTR lpszOldName, LPSTR lpszOldCode);
WORD ldrBeginContext(LPCSTR lpszName, LPCSTR lpszCode);
WORD ldrEndContext(void);
WORD ldrLocateComponent(IfcRecord *pRecord, LPCSTR lpszRule);
WORD ldrLoadComponent(IfcRecord *pRecord, LPCSTR lpszFile);
WORD ldrUnloadComponent(IfcRecord *pRecord);
WORD ldrImportEntry(IfcRecord *pRecord, IfcEntry *pEntry);

/* Reports that binding an interface failed: "%s: Returning Status: %ld" with its name, at
 * severity 1 under its type code. */
void ldrReportBindFailure(LPCSTR lpszName, LPCSTR lpszCode, WORD wStatus);

/* Formats one loader message into a buffer of LDR_MESSAGE_SIZE characters and a NUL. */
void ldrFormatMessage(LPSTR lpszBuffer, LPCSTR lpszFormat, ...);

#endif
