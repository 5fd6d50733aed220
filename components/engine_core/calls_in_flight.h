// The number of calls that are inside the engine core right now: the engine core may be
// released only when it is 0.
#pragma once

#include <atomic>
#include <cstdint>

namespace kstr::engine_core {

class CallsInFlight {
public:
    static std::atomic<uint32_t>& Count();
    static std::atomic<uint32_t>& Served();
};

// Counts one call for as long as it runs.
class CallInFlight {
public:
    CallInFlight() {
        CallsInFlight::Count().fetch_add(1);
        CallsInFlight::Served().fetch_add(1);
    }
    ~CallInFlight() { CallsInFlight::Count().fetch_sub(1); }
    CallInFlight(const CallInFlight&) = delete;
    CallInFlight& operator=(const CallInFlight&) = delete;
};

}  // namespace kstr::engine_core
