// SQLSetEnvAttr, SQLGetEnvAttr, SQLSetConnectAttr and SQLGetConnectAttr.
#include "attributes.h"
#include "entry.h"
#include "exports.h"
#include "handles.h"

using namespace kstr::clidr;

// The handle is looked up before anything else, because the diagnostics live in it: without one
// there is nowhere to post a record, and SQL_INVALID_HANDLE is all the caller gets. The length
// argument is not used here.
KSTR_CLIDR_EXPORT SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV henv, SQLINTEGER attribute, SQLPOINTER value,
                                                  SQLINTEGER /*stringLength*/) {
    Environment* environment = handles::FindEnvironment(henv);
    if (environment == nullptr) return SQL_INVALID_HANDLE;
    return RunEntry(environment->diagnostics,
                    [&]() -> SQLRETURN { return SetEnvironmentAttribute(*environment, attribute, value); });
}

KSTR_CLIDR_EXPORT SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV henv, SQLINTEGER attribute, SQLPOINTER value,
                                                  SQLINTEGER bufferLength, SQLINTEGER* stringLength) {
    Environment* environment = handles::FindEnvironment(henv);
    if (environment == nullptr) return SQL_INVALID_HANDLE;
    // Capturing by reference is sound because RunEntry runs the body before it returns.
    return RunEntry(environment->diagnostics, [&]() -> SQLRETURN {
        return GetEnvironmentAttribute(*environment, attribute, value, bufferLength, stringLength);
    });
}

// Unlike SQLSetEnvAttr, this one hands the length on, since a connection attribute may be a text.
KSTR_CLIDR_EXPORT SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC hdbc, SQLINTEGER attribute, SQLPOINTER value,
                                                      SQLINTEGER stringLength) {
    ConnectionHandle* handle = handles::FindConnection(hdbc);
    if (handle == nullptr) return SQL_INVALID_HANDLE;
    return RunEntry(handle->diagnostics,
                    [&]() -> SQLRETURN { return SetConnectionAttribute(*handle, attribute, value, stringLength); });
}

KSTR_CLIDR_EXPORT SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC hdbc, SQLINTEGER attribute, SQLPOINTER value,
                                                      SQLINTEGER bufferLength, SQLINTEGER* stringLength) {
    ConnectionHandle* handle = handles::FindConnection(hdbc);
    if (handle == nullptr) return SQL_INVALID_HANDLE;
    // Reading an attribute is a call like the others: it replaces the records and the return code
    // that the previous call left on this handle.
    return RunEntry(handle->diagnostics, [&]() -> SQLRETURN {
        return GetConnectionAttribute(*handle, attribute, value, bufferLength, stringLength);
    });
}
