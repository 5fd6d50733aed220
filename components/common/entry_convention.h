// The engine's entries are called in the Windows standard calling convention, in which the
// callee removes its arguments: on 32-bit Windows that is stdcall, and the 64-bit and Linux
// systems have only their one convention. A calling convention is no value a function could give.
#pragma once

#if defined(_WIN32) && !defined(_WIN64)
#define KSTR_WINAPI __attribute__((stdcall))
#else
#define KSTR_WINAPI
#endif

// The Linux build names an entry under the decorated name a Win32 loader looks up: the ELF symbol
// "_DBUGetInfo$28" for "_DBUGetInfo@28". On Windows the module-definition file names the export.
#if defined(_WIN32)
#define KSTR_DECORATED_NAME(elfName)
#else
#define KSTR_DECORATED_NAME(elfName) __asm__(elfName)
#endif
