/*
 * Opens a handle by drawing a number not in the open set and closes it by erasing it, the erase
 * count telling whether it was open.
 */
#include "handles.h"

namespace kstr::services {

int32_t HandleTable::Open() {
    const int32_t handle = numbers_.Next([this](int32_t number) { return open_.contains(number); });
    open_.insert(handle);
    return handle;
}

bool HandleTable::Close(int32_t handle) { return open_.erase(handle) == 1; }

}  // namespace kstr::services
