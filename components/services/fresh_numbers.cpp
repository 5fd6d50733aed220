#include "fresh_numbers.h"

#include "system_files.h"

#include <limits>

namespace kstr::services {

namespace {

uint32_t Seed() { return static_cast<uint32_t>(kstr::engine::RandomBits()); }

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
