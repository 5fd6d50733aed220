// Handle numbers: positive, never one still in use, and starting at a point of their own in
// every loaded copy of the library, so that a handle kept from a copy that was unloaded does
// not name a handle of the copy loaded after it.
#pragma once

#include <cstdint>
#include <functional>

namespace kstr::services {

class FreshNumbers {
public:
    FreshNumbers();
    // The next number after the last one for which `inUse` is false.
    int32_t Next(const std::function<bool(int32_t)>& inUse);

private:
    int32_t last_;
};

}  // namespace kstr::services
