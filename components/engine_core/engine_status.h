// Statuses of the engine core (the low 16 bits of each result; 0 is success).
#pragma once

#include <cstdint>

namespace kstr::engine_core {

inline constexpr uint32_t kOk = 0;
inline constexpr uint32_t kInvalidOperation = 1;    // an operation or admin function it does not know
inline constexpr uint32_t kStateNotSaved = 2;       // the engine's state could not be written
inline constexpr uint32_t kInvalidBuffer = 3;       // an admin buffer missing or shorter than its answer
inline constexpr uint32_t kEngineNotLoaded = 20;    // no workstation engine is installed

}  // namespace kstr::engine_core
