// The ODBC functions that the driver exports, with the types of the system's ODBC headers
// (unixODBC's, or Windows'). Everything else in the library is hidden; on Windows the
// module-definition file names the exports.
#pragma once

#include <sql.h>
#include <sqlext.h>

#if defined(_WIN32)
#define KSTR_CLIDR_EXPORT extern "C"
#else
#define KSTR_CLIDR_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// For tests: the environment and connection handles that are allocated and not yet freed.
KSTR_CLIDR_EXPORT unsigned KstrClientLiveHandles();
