/*
 * Creates, finds and frees the driver's environments and connections, with the addresses of the
 * live ones held in two sets behind a single mutex. A lookup compares addresses and casts only
 * after a match, so an unknown pointer is never dereferenced. Creation enters a handle in its set,
 * and freeing takes it out before the memory is released.
 */
#include "handles.h"

#include <mutex>
#include <new>
#include <unordered_set>

namespace kstr::clidr::handles {
namespace {

struct Table {
    std::mutex mutex;
    std::unordered_set<const void*> environments;
    std::unordered_set<const void*> connections;
};

// Built on first use, which C++ makes thread-safe, so no start-up order matters.
Table& TheTable() {
    static Table table;
    return table;
}

template <typename Handle, typename... Args>
Handle* Enter(std::unordered_set<const void*> Table::*set, Args&... args) noexcept {
    try {
        // The unique_ptr owns the handle until it is in the set: if the insertion throws, the
        // handle is freed and the caller gets null.
        auto handle = std::make_unique<Handle>(args...);
        Table& table = TheTable();
        std::lock_guard lock(table.mutex);
        (table.*set).insert(handle.get());
        return handle.release();
    } catch (...) {
        return nullptr;
    }
}

bool Contains(std::unordered_set<const void*> Table::*set, const void* handle) noexcept {
    if (handle == nullptr) return false;
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    return (table.*set).count(handle) != 0;
}

void Remove(std::unordered_set<const void*> Table::*set, const void* handle) noexcept {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    (table.*set).erase(handle);
}

}  // namespace

Environment* NewEnvironment() noexcept { return Enter<Environment>(&Table::environments); }

ConnectionHandle* NewConnection(Environment& environment) noexcept {
    ConnectionHandle* connection = Enter<ConnectionHandle>(&Table::connections, environment);
    // Counted only once the connection exists, so a failed allocation does not block freeing the
    // environment.
    if (connection != nullptr) ++environment.connections;
    return connection;
}

Environment* FindEnvironment(SQLHANDLE handle) noexcept {
    return Contains(&Table::environments, handle) ? static_cast<Environment*>(handle) : nullptr;
}

ConnectionHandle* FindConnection(SQLHANDLE handle) noexcept {
    return Contains(&Table::connections, handle) ? static_cast<ConnectionHandle*>(handle) : nullptr;
}

void Free(Environment* environment) noexcept {
    // The address leaves the set before the memory is released. In the other order a new handle
    // could get the same address and have its entry erased here.
    Remove(&Table::environments, environment);
    delete environment;
}

void Free(ConnectionHandle* connection) noexcept {
    Remove(&Table::connections, connection);
    // The environment is reached through the connection, so the count has to drop before the
    // delete.
    --connection->environment.connections;
    delete connection;
}

Diagnostics* FindDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle) noexcept {
    if (handleType == SQL_HANDLE_ENV) {
        Environment* environment = FindEnvironment(handle);
        return environment != nullptr ? &environment->diagnostics : nullptr;
    }
    if (handleType == SQL_HANDLE_DBC) {
        ConnectionHandle* connection = FindConnection(handle);
        return connection != nullptr ? &connection->diagnostics : nullptr;
    }
    return nullptr;
}

std::size_t LiveCount() noexcept {
    Table& table = TheTable();
    // One lock covers both sizes, so the sum describes a single moment.
    std::lock_guard lock(table.mutex);
    return table.environments.size() + table.connections.size();
}

}  // namespace kstr::clidr::handles
