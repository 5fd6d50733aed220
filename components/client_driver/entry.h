// The frame of every exported function that works on a handle: the handle's diagnostics are
// cleared, nothing thrown leaves the driver, and the return code is kept for
// SQL_DIAG_RETURNCODE.
#pragma once

#include "diagnostics.h"
#include "handles.h"

#include <sql.h>

#include <new>

namespace kstr::clidr {

template <typename Body>
SQLRETURN RunEntry(Diagnostics& diagnostics, Body&& body) noexcept {
    diagnostics.Clear();
    try {
        return diagnostics.Finish(body());
    } catch (const std::bad_alloc&) {
        diagnostics.Clear();
        try {
            diagnostics.Post(sqlstate::kNoMemory, "Memory allocation error");
        } catch (...) {
        }
    } catch (...) {
        diagnostics.Clear();
        try {
            diagnostics.Post(sqlstate::kGeneralError, "General error");
        } catch (...) {
        }
    }
    return diagnostics.Finish(SQL_ERROR);
}

// The frame on the environment or the connection that `handle` names. A handle that is none
// of the driver's is SQL_INVALID_HANDLE, with no diagnostics to post them to.
template <typename Body>
SQLRETURN OnEnvironment(SQLHANDLE handle, Body&& body) noexcept {
    Environment* environment = handles::FindEnvironment(handle);
    if (environment == nullptr) return SQL_INVALID_HANDLE;
    return RunEntry(environment->diagnostics, [&]() -> SQLRETURN { return body(*environment); });
}

template <typename Body>
SQLRETURN OnConnection(SQLHANDLE handle, Body&& body) noexcept {
    ConnectionHandle* connection = handles::FindConnection(handle);
    if (connection == nullptr) return SQL_INVALID_HANDLE;
    return RunEntry(connection->diagnostics, [&]() -> SQLRETURN { return body(*connection); });
}

}  // namespace kstr::clidr
