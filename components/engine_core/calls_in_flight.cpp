/*
 * Holds two process-wide counters as function statics, created at 0 on first use.
 */
#include "calls_in_flight.h"

namespace kstr::engine_core {

std::atomic<uint32_t>& CallsInFlight::Count() {
    static std::atomic<uint32_t> count{0};
    return count;
}

std::atomic<uint32_t>& CallsInFlight::Served() {
    static std::atomic<uint32_t> served{0};
    return served;
}

}  // namespace kstr::engine_core
