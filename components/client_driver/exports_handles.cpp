// SQLAllocHandle and SQLFreeHandle. Statements and descriptors are refused: the driver opens
// connections and runs nothing on them.
#include "entry.h"
#include "exports.h"
#include "handles.h"

using namespace kstr::clidr;

namespace {

// An environment has no parent handle whose diagnostics could explain a failure, so the return
// code alone reports it.
SQLRETURN AllocateEnvironment(SQLHANDLE* output) {
    Environment* environment = handles::NewEnvironment();
    if (environment == nullptr) return SQL_ERROR;
    *output = environment;
    return SQL_SUCCESS;
}

// Errors are posted on the environment, as there is no connection yet to hold them. On success
// NewConnection has also raised the environment's connection count, which later keeps
// SQLFreeHandle from freeing the environment first.
SQLRETURN AllocateConnection(SQLHANDLE input, SQLHANDLE* output) {
    return OnEnvironment(input, [&](Environment& environment) -> SQLRETURN {
        // A new environment starts with version 0, so the version has to be set between allocating
        // the environment and its first connection.
        if (environment.odbcVersion == 0) {
            environment.diagnostics.Post(sqlstate::kSequenceError,
                                         "The ODBC version of the environment has not been set");
            return SQL_ERROR;
        }
        ConnectionHandle* connection = handles::NewConnection(environment);
        if (connection == nullptr) {
            environment.diagnostics.Post(sqlstate::kNoMemory, "Memory allocation error");
            return SQL_ERROR;
        }
        *output = connection;
        return SQL_SUCCESS;
    });
}

// Ends in SQL_ERROR on either path, with the reason on the connection: a closed connection is
// reported first, and only an open one gets the message that the feature does not exist.
SQLRETURN RefuseStatementOrDescriptor(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
    return OnConnection(input, [&](ConnectionHandle& handle) -> SQLRETURN {
        *output = SQL_NULL_HANDLE;
        if (!handle.connection.Connected()) {
            handle.diagnostics.Post(sqlstate::kNotConnected, "The connection is not open");
            return SQL_ERROR;
        }
        handle.diagnostics.Post(sqlstate::kNotImplemented,
                                    type == SQL_HANDLE_STMT ? "This driver runs no statements"
                                                            : "This driver has no descriptors");
        return SQL_ERROR;
    });
}

}  // namespace

KSTR_CLIDR_EXPORT SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT handleType, SQLHANDLE inputHandle,
                                                   SQLHANDLE* outputHandle) {
    if (outputHandle == nullptr) {
        if (handleType == SQL_HANDLE_ENV) return SQL_ERROR;
        // The diagnostic belongs on the input handle, whose kind follows from what was asked for:
        // an environment when allocating a connection, otherwise a connection. For a new
        // environment there is no input handle, hence the plain SQL_ERROR above.
        Diagnostics* diagnostics =
            handles::FindDiagnostics(handleType == SQL_HANDLE_DBC ? SQL_HANDLE_ENV : SQL_HANDLE_DBC, inputHandle);
        if (diagnostics == nullptr) return SQL_INVALID_HANDLE;
        return RunEntry(*diagnostics, [&]() -> SQLRETURN {
            diagnostics->Post(sqlstate::kNullPointer, "Invalid use of null pointer");
            return SQL_ERROR;
        });
    }
    switch (handleType) {
        case SQL_HANDLE_ENV: return AllocateEnvironment(outputHandle);
        case SQL_HANDLE_DBC: return AllocateConnection(inputHandle, outputHandle);
        case SQL_HANDLE_STMT:
        case SQL_HANDLE_DESC: return RefuseStatementOrDescriptor(handleType, inputHandle, outputHandle);
        default: return SQL_ERROR;
    }
}

// The handle is looked up in the table before anything in it is read, so a handle freed earlier
// gives SQL_INVALID_HANDLE. A refusal leaves the handle live and posts the reason on it.
KSTR_CLIDR_EXPORT SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT handleType, SQLHANDLE handle) {
    if (handleType == SQL_HANDLE_ENV) {
        Environment* environment = handles::FindEnvironment(handle);
        if (environment == nullptr) return SQL_INVALID_HANDLE;
        // Each ConnectionHandle keeps a reference to its Environment, and freeing it lowers the
        // count through that reference. The environment must therefore outlive its connections:
        // with two of them, both have to be freed before this check passes.
        if (environment->connections != 0)
            return RunEntry(environment->diagnostics, [&]() -> SQLRETURN {
                environment->diagnostics.Post(sqlstate::kSequenceError, "The environment still has connections");
                return SQL_ERROR;
            });
        // Freed outside RunEntry, which works on the handle's own diagnostics: those are destroyed
        // here along with the handle.
        handles::Free(environment);
        return SQL_SUCCESS;
    }
    if (handleType == SQL_HANDLE_DBC) {
        ConnectionHandle* connection = handles::FindConnection(handle);
        if (connection == nullptr) return SQL_INVALID_HANDLE;
        // The connection has to be disconnected first; freeing does not close an open one on the
        // caller's behalf.
        if (connection->connection.Connected())
            return RunEntry(connection->diagnostics, [&]() -> SQLRETURN {
                connection->diagnostics.Post(sqlstate::kSequenceError, "The connection is still open");
                return SQL_ERROR;
            });
        handles::Free(connection);
        return SQL_SUCCESS;
    }
    // No statement or descriptor handle was ever handed out.
    if (handleType == SQL_HANDLE_STMT || handleType == SQL_HANDLE_DESC) return SQL_INVALID_HANDLE;
    // An unknown handle type is an error in the type argument, so it is not reported as an invalid
    // handle.
    return SQL_ERROR;
}

// Counts environments and connections together: one environment with two connections gives 3, and
// 0 means that everything was freed.
KSTR_CLIDR_EXPORT unsigned KstrClientLiveHandles() { return static_cast<unsigned>(handles::LiveCount()); }
