// Runs the body of an exported entry so that no exception leaves the library: running out of
// memory, or anything else thrown, becomes a status.
#pragma once

#include "status.h"

#include <cstdint>
#include <new>

namespace kstr::services {

template <typename Body>
uint32_t Guarded(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    } catch (...) {
        return kOutOfMemory;
    }
}

}  // namespace kstr::services
