// The function types of the services component's entries, as the loader calls them (each
// returns a status whose low 16 bits count). The variable arguments of the two logging entries
// arrive as the address of the caller's list.
#pragma once

#include "entry_convention.h"

#include <cstdarg>
#include <cstdint>

namespace kstr::services {

using FreeAsciizFn = uint32_t KSTR_WINAPI(int32_t handle, char* text);
using FreeVerQueryInfoFn = uint32_t KSTR_WINAPI(int32_t handle, char* info);
using GetFileVerByCompIdFn = uint32_t KSTR_WINAPI(int32_t handle, const char* rule, uint32_t size, char* buffer);
using GetFileVerByHandleFn = uint32_t KSTR_WINAPI(int32_t handle, void* module, uint32_t size, char* buffer);
using GetFileVerByNameFn = uint32_t KSTR_WINAPI(int32_t handle, const char* file, uint32_t size, char* buffer);
using GetFileVerSizeByCompIdFn = uint32_t KSTR_WINAPI(int32_t handle, const char* rule, uint32_t* size);
using GetFileVerSizeByHandleFn = uint32_t KSTR_WINAPI(int32_t handle, void* module, uint32_t* size);
using GetFileVerSizeByNameFn = uint32_t KSTR_WINAPI(int32_t handle, const char* file, uint32_t* size);
using StopFn = uint32_t KSTR_WINAPI(int32_t* handleCell, uint32_t flags);
using ModLocateFileFn = uint32_t KSTR_WINAPI(int32_t handle, uint32_t flags, const char* rule, char** path);
using StartFn = uint32_t KSTR_WINAPI(int32_t* handleCell, uint32_t flags);
using VerQueryInfoFn = uint32_t KSTR_WINAPI(int32_t handle, const char* rule, char** info);
using VerQueryValueFn = uint32_t KSTR_WINAPI(int32_t handle, const char* rule, const char* field, char** value);
using EventLogInstallFn = uint32_t KSTR_WINAPI(int32_t handle, const char* source, uint32_t, uint32_t, uint32_t);
using EventLogUninstallFn = uint32_t KSTR_WINAPI(int32_t handle, const char* source);
using EventLogOpenFn = uint32_t KSTR_WINAPI(int32_t handle, const char* source, int32_t* log, uint32_t mode);
using EventLogCloseFn = uint32_t KSTR_WINAPI(int32_t handle, int32_t* log);
using EventLogWriteFn = uint32_t KSTR_WINAPI(int32_t handle, int32_t log, uint32_t severity, const char* category,
                                 const char* text, uint32_t flags, uint32_t reserved, va_list* arguments);
using EventLogGetLastErrorFn = uint32_t KSTR_WINAPI(int32_t handle, uint32_t* status);

// Flag of scmEventLogWriteTextV: the text is a format for the arguments. Without it the text is
// written as it stands, '%' and all.
inline constexpr uint32_t kWriteTextIsFormat = 0x1;

}  // namespace kstr::services
