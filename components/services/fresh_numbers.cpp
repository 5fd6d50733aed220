#include "fresh_numbers.h"

#include <chrono>
#include <limits>
#include <random>

namespace kstr::services {

namespace {

uint32_t Seed() {
    try {
        return std::random_device()();
    } catch (...) {
        // No entropy source: the clock still differs from one load to the next.
        return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
}

}  // namespace

// Far below the top, so that a copy hands out a billion numbers before it wraps.
FreshNumbers::FreshNumbers() : last_(static_cast<int32_t>(Seed() % (1u << 30))) {}

int32_t FreshNumbers::Next(const std::function<bool(int32_t)>& inUse) {
    do {
        last_ = last_ == std::numeric_limits<int32_t>::max() ? 1 : last_ + 1;
    } while (inUse(last_));
    return last_;
}

}  // namespace kstr::services
