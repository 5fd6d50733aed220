// The driver's environment and connection handles. Every handle the driver gives out is kept
// in one table, so that an entry can tell a live handle from anything else before touching it,
// and so that tests can count the handles that are still allocated.
#pragma once

#include "connection.h"
#include "diagnostics.h"

#include <sql.h>

#include <atomic>
#include <cstddef>
#include <memory>

namespace kstr::clidr {

struct Environment {
    Diagnostics diagnostics;
    SQLINTEGER odbcVersion = 0;  // not set until the application (or Driver Manager) sets it
    SQLUINTEGER connectionPooling = SQL_CP_OFF;
    SQLUINTEGER poolMatch = SQL_CP_STRICT_MATCH;
    std::atomic<std::size_t> connections{0};
};

struct ConnectionHandle {
    explicit ConnectionHandle(Environment& owner) : environment(owner) {}
    Environment& environment;
    Diagnostics diagnostics;
    Connection connection;
};

// The table of live handles; every function is safe to call from several threads.
namespace handles {

// Allocates a handle and enters it in the table; null when memory runs out.
Environment* NewEnvironment() noexcept;
ConnectionHandle* NewConnection(Environment& environment) noexcept;

// The live handle of that kind behind an ODBC handle, or null.
Environment* FindEnvironment(SQLHANDLE handle) noexcept;
ConnectionHandle* FindConnection(SQLHANDLE handle) noexcept;

// Removes the handle from the table and frees it.
void Free(Environment* environment) noexcept;
void Free(ConnectionHandle* connection) noexcept;

// The diagnostics of a live environment (SQL_HANDLE_ENV) or connection (SQL_HANDLE_DBC), or null.
Diagnostics* FindDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle) noexcept;

std::size_t LiveCount() noexcept;

}  // namespace handles
}  // namespace kstr::clidr
