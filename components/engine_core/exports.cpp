// The two entries of the engine core, exported under their decorated names.
#include "calls_in_flight.h"
#include "entry_convention.h"
#include "engine_status.h"
#include "workstation.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr uint32_t kOperationRelease = 25;
constexpr uint32_t kOperationStartWorkstation = 26;
constexpr uint16_t kAdminReleaseQuery = 2;
constexpr uint32_t kAdminAnswerSize = 8;

}  // namespace

extern "C" {
#pragma GCC visibility push(default)

uint32_t KSTR_WINAPI vtexID(uint32_t operation, void* position, void* data, uint32_t* dataLength, uint32_t keyLength,
                uint32_t keyNumber, uint32_t* reserved, uint32_t, uint32_t, void* clientId)
    KSTR_DECORATED_NAME("_vtexID$40");
uint32_t KSTR_WINAPI VtexidAdmin(uint16_t function, void* reserved, uint32_t value, void* buffer, uint32_t* length)
    KSTR_DECORATED_NAME("_VtexidAdmin$20");

#pragma GCC visibility pop
}

// The parameters left unnamed are neither read nor written; only the operation number decides the
// result.
uint32_t KSTR_WINAPI vtexID(uint32_t operation, void*, void*, uint32_t*, uint32_t, uint32_t, uint32_t*, uint32_t, uint32_t,
                void*) {
    using namespace kstr::engine_core;
    // Declared before the switch so that its destructor lowers the count on every way out,
    // including an exception.
    CallInFlight call;
    try {
        switch (operation) {
            case kOperationStartWorkstation: return StartWorkstationEngine();
            // Nothing is torn down here; whether the core may go is learned from the admin query.
            case kOperationRelease: return kOk;
            default: return kInvalidOperation;
        }
    } catch (...) {
        // An exception must not cross the C entry into the caller, so whatever is thrown becomes a
        // status.
        return kStateNotSaved;
    }
}

// Function 2 fills 8 bytes: the calls in flight (0: the core may be released) and the number
// of calls served since it was loaded.
uint32_t KSTR_WINAPI VtexidAdmin(uint16_t function, void*, uint32_t, void* buffer, uint32_t* length) {
    using namespace kstr::engine_core;
    // No CallInFlight is made in this function: the query would count itself and could never
    // answer 0.
    if (function != kAdminReleaseQuery) return kInvalidOperation;
    // On entry length holds the buffer's capacity, on success the 8 bytes filled. Both pointers
    // are tested before length is read.
    if (buffer == nullptr || length == nullptr || *length < kAdminAnswerSize) return kInvalidBuffer;
    // Two separate loads: a call starting between them can show in the second number and not in
    // the first.
    const uint32_t answer[2] = {CallsInFlight::Count().load(), CallsInFlight::Served().load()};
    std::memcpy(buffer, answer, sizeof answer);
    *length = kAdminAnswerSize;
    return kOk;
}
