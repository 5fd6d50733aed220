// The entries of the utility library, under the decorated names that the setup library's
// loader imports ("_DBUGetInfo@28" is looked up as the ELF symbol "_DBUGetInfo$28"). The
// engine handle is not needed: there is one engine per data folder.
#include "entry_convention.h"
#include "entry_guards.h"

#include <cstdint>

extern "C" {
#pragma GCC visibility push(default)

std::uint32_t KSTR_WINAPI DBUGetInfo(std::int32_t engine, std::uint16_t kind, std::uint16_t info, std::uint32_t inLength,
                         void* in, std::uint32_t outLength, void* out) KSTR_DECORATED_NAME("_DBUGetInfo$28");
std::uint32_t KSTR_WINAPI DBUSetInfo(std::int32_t engine, std::uint16_t kind, std::uint16_t info, std::uint32_t length,
                         void* data) KSTR_DECORATED_NAME("_DBUSetInfo$20");
std::uint32_t KSTR_WINAPI DBUGetVersion(std::int32_t engine, std::uint16_t kind, std::uint16_t code, std::uint32_t length,
                            void* data) KSTR_DECORATED_NAME("_DBUGetVersion$20");
std::uint32_t KSTR_WINAPI DBUConnect(std::int32_t engine, std::uint16_t kind, void* target, void* session)
    KSTR_DECORATED_NAME("_DBUConnect$16");
std::uint32_t KSTR_WINAPI DBUDisconnect(std::int32_t session) KSTR_DECORATED_NAME("_DBUDisconnect$4");
std::uint32_t KSTR_WINAPI DBUStart(void* cell) KSTR_DECORATED_NAME("_DBUStart$4");
std::uint32_t KSTR_WINAPI DBUStop(void* cell) KSTR_DECORATED_NAME("_DBUStop$4");

// For tests: the DBUStart calls not yet matched by a DBUStop.
int KstrUpiStartCount();

#pragma GCC visibility pop
}

std::uint32_t KSTR_WINAPI DBUGetInfo(std::int32_t, std::uint16_t, std::uint16_t info, std::uint32_t inLength, void* in,
                         std::uint32_t outLength, void* out) {
    return kstr::upi::GetInfoEntry(info, inLength, in, outLength, out);
}

std::uint32_t KSTR_WINAPI DBUSetInfo(std::int32_t, std::uint16_t, std::uint16_t info, std::uint32_t length, void* data) {
    return kstr::upi::SetInfoEntry(info, length, data);
}

std::uint32_t KSTR_WINAPI DBUGetVersion(std::int32_t, std::uint16_t kind, std::uint16_t code, std::uint32_t length, void* data) {
    return kstr::upi::GetVersionEntry(kind, code, length, data);
}

// The target of a connection is not looked at: a session is with the engine, not a database.
std::uint32_t KSTR_WINAPI DBUConnect(std::int32_t, std::uint16_t kind, void*, void* session) {
    return kstr::upi::ConnectEntry(kind, session);
}

std::uint32_t KSTR_WINAPI DBUDisconnect(std::int32_t session) { return kstr::upi::DisconnectEntry(session); }

std::uint32_t KSTR_WINAPI DBUStart(void* cell) { return kstr::upi::StartEntry(cell); }

std::uint32_t KSTR_WINAPI DBUStop(void* cell) { return kstr::upi::StopEntry(cell); }

int KstrUpiStartCount() { return kstr::upi::StartCountEntry(); }
