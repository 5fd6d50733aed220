// The ODBC functions that the driver exports, with the types of unixODBC's headers. Everything
// else in the library is hidden.
#pragma once

#include <sql.h>
#include <sqlext.h>

#define KSTR_CLIDR_EXPORT extern "C" __attribute__((visibility("default")))

// For tests: the environment and connection handles that are allocated and not yet freed.
KSTR_CLIDR_EXPORT unsigned KstrClientLiveHandles();
