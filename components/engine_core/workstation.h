// Operation 26: start the workstation engine recorded in the engine's state.
#pragma once

#include <cstdint>

namespace kstr::engine_core {

uint32_t StartWorkstationEngine();

}  // namespace kstr::engine_core
