/*
 * Answers the engine's requests from one process-wide state that holds both the script and the
 * record of calls. The setters fill the script, and GetInfo, SetInfo and GetVersion take their
 * status from it and add a Call to the record. A test therefore scripts first, lets the requests
 * run and then reads Calls(). The state has no lock, so scripting, requests and reading must not
 * overlap between threads.
 */
#include "upi_double.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

namespace upi_double {
namespace {

struct State {
    std::vector<Call> calls;
    std::uint32_t status = 0;
    std::vector<std::uint8_t> reply;
    std::deque<Reply> next;
    std::map<std::uint16_t, std::uint32_t> versionStatus;
};

State& TheState() {
    static State state;
    return state;
}

// Copies the bytes so that the record outlives the caller's buffer. A null buffer gives an empty
// request, while the Call still keeps the length that was passed.
std::vector<std::uint8_t> Copy(const void* buffer, std::uint32_t length) {
    if (buffer == nullptr) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    return std::vector<std::uint8_t>(bytes, bytes + length);
}

std::uint32_t Record(Call call) {
    TheState().calls.push_back(std::move(call));
    return TheState().status;
}

}  // namespace

// Assigns in place, so a reference obtained from Calls() stays valid and then sees an empty list.
void Reset() { TheState() = State{}; }

void Script(std::uint32_t status, std::vector<std::uint8_t> reply) {
    TheState().status = status;
    TheState().reply = std::move(reply);
}

void ScriptNext(std::vector<Reply> replies) {
    for (auto& reply : replies) TheState().next.push_back(std::move(reply));
}

void ScriptVersion(std::uint16_t kind, std::uint32_t status) { TheState().versionStatus[kind] = status; }

const std::vector<Call>& Calls() { return TheState().calls; }

}  // namespace upi_double

namespace upi_double {

std::uint32_t GetInfo(std::int32_t engine, std::uint16_t kind, std::uint16_t info, std::uint32_t inLength, void* in,
                      std::uint32_t outLength, void* out) {
    // Built before the reply is written: with one buffer for both ways, the reply would overwrite
    // the request first.
    Call call{"DBUGetInfo", engine, kind, info, inLength, outLength, in == out, Copy(in, inLength)};
    auto& state = TheState();
    std::uint32_t status = state.status;
    std::vector<std::uint8_t> reply = state.reply;
    // A queued reply replaces both status and bytes for this one call and leaves the standing
    // script as it was.
    if (!state.next.empty()) {
        status = state.next.front().status;
        reply = std::move(state.next.front().bytes);
        state.next.pop_front();
    }
    // The reply is written whatever the status. Ten bytes into an outLength of 4 write 4; four
    // bytes into 10 leave the last 6 untouched.
    if (out != nullptr && !reply.empty())
        std::memcpy(out, reply.data(), std::min<std::size_t>(reply.size(), outLength));
    state.calls.push_back(std::move(call));
    return status;
}

std::uint32_t SetInfo(std::int32_t engine, std::uint16_t kind, std::uint16_t info, std::uint32_t length, void* data) {
    return Record({"DBUSetInfo", engine, kind, info, length, 0, false, Copy(data, length)});
}

std::uint32_t GetVersion(std::int32_t engine, std::uint16_t kind, std::uint16_t code, std::uint32_t length,
                         void* area) {
    TheState().calls.push_back({"DBUGetVersion", engine, kind, code, length, 0, false, {}});
    const auto& statuses = TheState().versionStatus;
    const auto found = statuses.find(kind);
    const std::uint32_t status = found != statuses.end() ? found->second : 0;
    // Only a successful answer clears the area; a scripted failure leaves the caller's bytes as
    // they were.
    if (status == 0 && area != nullptr) std::memset(area, 0, length);
    return status;
}

// The other entries are recorded and always succeed: only the catalogue requests are scripted.
std::uint32_t Other(const char* entry, std::int32_t engine, std::uint16_t kind, std::uint16_t code,
                    std::uint32_t length) {
    // Record returns the standing status of Script(), which is dropped here so that a scripted
    // failure does not reach these entries.
    Record({entry, engine, kind, code, length, 0, false, {}});
    return 0;
}

}  // namespace upi_double
