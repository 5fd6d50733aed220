// An engine core (type ENG) whose calls can be held inside it. Operation 40 waits at a gate
// until the test opens it; operation 25 answers with a status the test chooses; VtexidAdmin
// answers the real number of calls inside, or a value the test forces. The test reaches the
// Gate* functions through the module the loader bound.
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

constexpr uint32_t kOperationRelease = 25;
constexpr uint32_t kOperationWaitAtGate = 40;

struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;
    uint32_t inside = 0;
    uint32_t waiting = 0;
    uint32_t releaseStatus = 0;
    int64_t forcedAnswer = -1;
    uint32_t adminCalls = 0;
};

Gate& TheGate() {
    static Gate gate;
    return gate;
}

}  // namespace

extern "C" {
#pragma GCC visibility push(default)

uint32_t vtexID(uint32_t, void*, void*, uint32_t*, uint32_t, uint32_t, uint32_t*, uint32_t, uint32_t, void*)
    __asm__("_vtexID$40");
uint32_t VtexidAdmin(uint16_t, void*, uint32_t, void*, uint32_t*) __asm__("_VtexidAdmin$20");

void GateClose();
void GateOpen();
// Waits until `count` calls wait at the gate.
void GateAwaitWaiting(uint32_t count);
void GateSetReleaseStatus(uint32_t status);
// -1: answer the real number of calls inside.
void GateForceAdminAnswer(int64_t answer);
uint32_t GateAdminCalls();

#pragma GCC visibility pop
}

uint32_t vtexID(uint32_t operation, void*, void*, uint32_t*, uint32_t, uint32_t, uint32_t*, uint32_t, uint32_t,
                void*) {
    Gate& gate = TheGate();
    std::unique_lock lock(gate.mutex);
    ++gate.inside;
    uint32_t status = 0;
    if (operation == kOperationWaitAtGate) {
        ++gate.waiting;
        gate.changed.notify_all();
        gate.changed.wait(lock, [&] { return gate.open; });
        --gate.waiting;
    } else if (operation == kOperationRelease) {
        status = gate.releaseStatus;
    }
    --gate.inside;
    return status;
}

uint32_t VtexidAdmin(uint16_t function, void*, uint32_t, void* buffer, uint32_t* length) {
    Gate& gate = TheGate();
    std::lock_guard lock(gate.mutex);
    ++gate.adminCalls;
    if (function != 2 || buffer == nullptr || length == nullptr || *length < 8) return 1;
    const uint32_t answer[2] = {gate.forcedAnswer >= 0 ? static_cast<uint32_t>(gate.forcedAnswer) : gate.inside, 0};
    std::memcpy(buffer, answer, sizeof answer);
    *length = 8;
    return 0;
}

void GateClose() {
    std::lock_guard lock(TheGate().mutex);
    TheGate().open = false;
}

void GateOpen() {
    {
        std::lock_guard lock(TheGate().mutex);
        TheGate().open = true;
    }
    TheGate().changed.notify_all();
}

void GateAwaitWaiting(uint32_t count) {
    std::unique_lock lock(TheGate().mutex);
    TheGate().changed.wait(lock, [&] { return TheGate().waiting >= count; });
}

void GateSetReleaseStatus(uint32_t status) {
    std::lock_guard lock(TheGate().mutex);
    TheGate().releaseStatus = status;
}

void GateForceAdminAnswer(int64_t answer) {
    std::lock_guard lock(TheGate().mutex);
    TheGate().forcedAnswer = answer;
}

uint32_t GateAdminCalls() {
    std::lock_guard lock(TheGate().mutex);
    return TheGate().adminCalls;
}
