// Service handles: each scmStart gives a fresh positive handle, each scmStop retires one.
#pragma once

#include "fresh_numbers.h"

#include <cstdint>
#include <set>

namespace kstr::services {

class HandleTable {
public:
    int32_t Open();
    // False when the handle is not open.
    bool Close(int32_t handle);
    bool IsOpen(int32_t handle) const { return open_.contains(handle); }
    std::size_t OpenCount() const { return open_.size(); }

private:
    FreshNumbers numbers_;
    std::set<int32_t> open_;
};

}  // namespace kstr::services
