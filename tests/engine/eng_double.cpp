/*
 * Stands in for the engine core by exporting its two entry points under their decorated names. A
 * vtexID call is copied into one process-wide State, noted in the utility double's record as well,
 * and answered with the scripted status. Script has to run before the code under test, since it
 * replaces the whole State, earlier calls included.
 */
#include "eng_double.h"

#include "upi_double.h"

#include <algorithm>
#include <cstring>

namespace eng_double {
namespace {

constexpr std::size_t kDataBufferSize = 33455;

struct State {
    std::vector<Call> calls;
    std::uint32_t status = 0;
    bool startsWorkstation = false;
};

State& TheState() {
    static State state;
    return state;
}

}  // namespace

void Script(std::uint32_t status, bool startsWorkstation) {
    TheState() = State{{}, status, startsWorkstation};
}

const std::vector<Call>& Calls() { return TheState().calls; }

std::uint32_t VtexId(std::uint32_t operation, void* position, void* data, std::uint32_t* dataLength,
                     std::uint32_t keyLength, std::uint32_t keyNumber, std::uint32_t* reserved, std::uint32_t eighth,
                     std::uint32_t ninth, void* clientId) {
    Call call;
    call.operation = operation;
    if (position != nullptr) std::memcpy(call.position.data(), position, call.position.size());
    if (data != nullptr) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        // Reads all 33455 bytes whatever length the caller states, so a non-null data buffer must
        // be at least that large.
        call.dataZeroed = std::all_of(bytes, bytes + kDataBufferSize, [](std::uint8_t b) { return b == 0; });
    }
    // 0xFFFFFFFF marks a null address, which keeps it apart from a length of 0.
    call.dataLength = dataLength != nullptr ? *dataLength : 0xFFFFFFFFu;
    call.keyLength = keyLength;
    call.keyNumber = keyNumber;
    call.reserved = reserved != nullptr ? *reserved : 0xFFFFFFFFu;
    call.eighth = eighth;
    call.ninth = ninth;
    if (clientId != nullptr) std::memcpy(call.clientId.data(), clientId, call.clientId.size());
    TheState().calls.push_back(call);
    // Also in the utility double's record, so that the order of all questions shows.
    upi_double::Other("vtexID", 0, 0, static_cast<std::uint16_t>(operation), 0);
    // Takes effect only after this call: a version question for kind 5 asked before it still gets
    // the old status. A failing core never starts the workstation.
    if (TheState().status == 0 && TheState().startsWorkstation) upi_double::ScriptVersion(5, 0);
    return TheState().status;
}

}  // namespace eng_double

extern "C" {
#pragma GCC visibility push(default)
// The asm label sets the exported symbol, and the definition below inherits it, so this
// declaration must come first. The number is four bytes per argument: 10 make 40, and
// VtexidAdmin's 5 make 20.
std::uint32_t vtexID(std::uint32_t, void*, void*, std::uint32_t*, std::uint32_t, std::uint32_t, std::uint32_t*,
                     std::uint32_t, std::uint32_t, void*) __asm__("_vtexID$40");
std::uint32_t VtexidAdmin(std::uint16_t, void*, std::uint32_t, void*, std::uint32_t*) __asm__("_VtexidAdmin$20");
#pragma GCC visibility pop
}

std::uint32_t vtexID(std::uint32_t operation, void* position, void* data, std::uint32_t* dataLength,
                     std::uint32_t keyLength, std::uint32_t keyNumber, std::uint32_t* reserved, std::uint32_t eighth,
                     std::uint32_t ninth, void* clientId) {
    return eng_double::VtexId(operation, position, data, dataLength, keyLength, keyNumber, reserved, eighth, ninth,
                              clientId);
}

std::uint32_t VtexidAdmin(std::uint16_t, void*, std::uint32_t, void*, std::uint32_t*) { return 1; }
