/*
 * Takes the place of the ODBC Driver Manager in a test process: it exports the entry points under
 * their usual names, takes notes and forwards the calls to the system's library. Successful
 * allocations and frees move one count of live handles, and a flag can make the next allocation of
 * a kind fail without the system's library being asked. The CountingDm functions set those flags,
 * hand out the notes and reset them.
 */
#include "counting_driver_manager.h"

#include <sql.h>
#include <sqlext.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

// The system's entry points, reached by pointer because a call by name could come back to the
// functions of this library. The signatures have to match the ODBC headers, as nothing checks them
// when dlsym's untyped address is cast.
struct SystemDriverManager {
    SQLRETURN (*allocEnv)(SQLHENV*);
    SQLRETURN (*allocConnect)(SQLHENV, SQLHDBC*);
    SQLRETURN (*driverConnect)(SQLHDBC, SQLHWND, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*,
                               SQLUSMALLINT);
    SQLRETURN (*error)(SQLHENV, SQLHDBC, SQLHSTMT, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*);
    SQLRETURN (*disconnect)(SQLHDBC);
    SQLRETURN (*freeConnect)(SQLHDBC);
    SQLRETURN (*freeEnv)(SQLHENV);
};

template <typename Fn>
void Bind(void* library, const char* name, Fn*& entry) {
    // Fn is deduced from the member passed in, so each address gets the type declared for it. An
    // absent symbol aborts here, with its name, and not later in a call through null.
    entry = reinterpret_cast<Fn*>(dlsym(library, name));
    if (entry == nullptr) {
        std::fprintf(stderr, "counting Driver Manager: %s lacks %s\n", SYSTEM_DRIVER_MANAGER, name);
        std::abort();
    }
}

// The system's copy, loaded by its own file name so that it is a second library beside this
// one, whatever its soname.
const SystemDriverManager& System() {
    // Loaded once, by the first call that is forwarded; the initialisation of a local static is
    // thread-safe. The library is never closed, so the pointers stay valid until the process ends.
    static const SystemDriverManager bound = [] {
        // RTLD_LOCAL keeps the library's symbols out of the global lookup, where they have the
        // same names as the ones exported here.
        void* library = dlopen(SYSTEM_DRIVER_MANAGER, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            std::fprintf(stderr, "counting Driver Manager: %s\n", dlerror());
            std::abort();
        }
        SystemDriverManager entries{};
        Bind(library, "SQLAllocEnv", entries.allocEnv);
        Bind(library, "SQLAllocConnect", entries.allocConnect);
        Bind(library, "SQLDriverConnect", entries.driverConnect);
        Bind(library, "SQLError", entries.error);
        Bind(library, "SQLDisconnect", entries.disconnect);
        Bind(library, "SQLFreeConnect", entries.freeConnect);
        Bind(library, "SQLFreeEnv", entries.freeEnv);
        return entries;
    }();
    return bound;
}

// Environments and connections share this count: one of each makes 2, and freeing both brings it
// back to 0.
std::atomic<int> gLiveHandles{0};
std::atomic<bool> gFailEnv{false};
std::atomic<bool> gFailConnect{false};
// -1 means that no SQLDriverConnect has been seen since the start or the last reset.
std::atomic<int> gLastCompletion{-1};
// Guards the vector of buffer sizes only; the other notes are atomic.
std::mutex gNotesLock;
std::vector<int> gErrorBufferSizes;

bool Succeeded(SQLRETURN result) { return result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO; }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) SQLRETURN SQL_API SQLAllocEnv(SQLHENV* environment) {
    // exchange reads and clears the flag in one step, so exactly one call fails even when several
    // threads allocate. The failure yields a null handle and is not counted.
    if (gFailEnv.exchange(false)) {
        if (environment != nullptr) *environment = SQL_NULL_HENV;
        return SQL_ERROR;
    }
    const SQLRETURN result = System().allocEnv(environment);
    if (Succeeded(result)) ++gLiveHandles;
    return result;
}

__attribute__((visibility("default"))) SQLRETURN SQL_API SQLAllocConnect(SQLHENV environment, SQLHDBC* connection) {
    if (gFailConnect.exchange(false)) {
        if (connection != nullptr) *connection = SQL_NULL_HDBC;
        return SQL_ERROR;
    }
    const SQLRETURN result = System().allocConnect(environment, connection);
    // A failed allocation has produced no handle, and no free will follow to balance the count.
    if (Succeeded(result)) ++gLiveHandles;
    return result;
}

__attribute__((visibility("default"))) SQLRETURN SQL_API SQLDriverConnect(SQLHDBC connection, SQLHWND window,
                                                                          SQLCHAR* in, SQLSMALLINT inLength,
                                                                          SQLCHAR* out, SQLSMALLINT outCapacity,
                                                                          SQLSMALLINT* outLength,
                                                                          SQLUSMALLINT completion) {
    // Noted before the call is forwarded, so the value is there even when the connection fails.
    gLastCompletion = completion;
    return System().driverConnect(connection, window, in, inLength, out, outCapacity, outLength, completion);
}

__attribute__((visibility("default"))) SQLRETURN SQL_API SQLError(SQLHENV environment, SQLHDBC connection,
                                                                  SQLHSTMT statement, SQLCHAR* state,
                                                                  SQLINTEGER* nativeError, SQLCHAR* message,
                                                                  SQLSMALLINT messageCapacity,
                                                                  SQLSMALLINT* messageLength) {
    {
        // The block releases the lock before the call is forwarded, so other threads are not held
        // up by the system's library.
        std::lock_guard lock(gNotesLock);
        gErrorBufferSizes.push_back(messageCapacity);
    }
    return System().error(environment, connection, statement, state, nativeError, message, messageCapacity,
                          messageLength);
}

__attribute__((visibility("default"))) SQLRETURN SQL_API SQLDisconnect(SQLHDBC connection) {
    return System().disconnect(connection);
}

__attribute__((visibility("default"))) SQLRETURN SQL_API SQLFreeConnect(SQLHDBC connection) {
    const SQLRETURN result = System().freeConnect(connection);
    // A free that the system refuses leaves its handle alive, so it stays in the count and shows
    // up as a leak.
    if (Succeeded(result)) --gLiveHandles;
    return result;
}

__attribute__((visibility("default"))) SQLRETURN SQL_API SQLFreeEnv(SQLHENV environment) {
    const SQLRETURN result = System().freeEnv(environment);
    if (Succeeded(result)) --gLiveHandles;
    return result;
}

__attribute__((visibility("default"))) int CountingDmLiveHandles() { return gLiveHandles; }

// Handle types other than these two are ignored. The flag stays set until an allocation of that
// kind or a reset, and setting it twice still fails only one call.
__attribute__((visibility("default"))) void CountingDmFailNextAllocation(int handleType) {
    if (handleType == SQL_HANDLE_ENV) gFailEnv = true;
    if (handleType == SQL_HANDLE_DBC) gFailConnect = true;
}

__attribute__((visibility("default"))) int CountingDmLastCompletion() { return gLastCompletion; }

__attribute__((visibility("default"))) int CountingDmErrorBufferSizes(int* sizes, int capacity) {
    std::lock_guard lock(gNotesLock);
    // Returns the number copied, oldest first, not the number noted: with three sizes noted and
    // room for two, the result is 2.
    const int count = std::min(capacity, static_cast<int>(gErrorBufferSizes.size()));
    std::copy_n(gErrorBufferSizes.begin(), count, sizes);
    return count;
}

// Leaves the count of live handles alone: a handle allocated before the reset and freed after it
// would otherwise take the count below zero.
__attribute__((visibility("default"))) void CountingDmResetNotes() {
    gFailEnv = false;
    gFailConnect = false;
    gLastCompletion = -1;
    std::lock_guard lock(gNotesLock);
    gErrorBufferSizes.clear();
}

__attribute__((visibility("default"))) int CountingDmIsInPlace() {
    // The process's SQLAllocEnv is the one the dynamic linker bound first.
    return dlsym(RTLD_DEFAULT, "SQLAllocEnv") == reinterpret_cast<void*>(&SQLAllocEnv);
}
}
