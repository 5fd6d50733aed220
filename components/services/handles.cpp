#include "handles.h"

#include <limits>

namespace kstr::services {

int32_t HandleTable::Open() {
    // Positive and never one still open, even after the counter wraps.
    do {
        last_ = last_ == std::numeric_limits<int32_t>::max() ? 1 : last_ + 1;
    } while (open_.contains(last_));
    open_.insert(last_);
    return last_;
}

bool HandleTable::Close(int32_t handle) { return open_.erase(handle) == 1; }

}  // namespace kstr::services
