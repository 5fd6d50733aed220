// The frame of every exported function that works on a handle: the handle's diagnostics are
// cleared, nothing thrown leaves the driver, and the return code is kept for
// SQL_DIAG_RETURNCODE.
#pragma once

#include "diagnostics.h"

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

}  // namespace kstr::clidr
