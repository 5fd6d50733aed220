#include "workstation.h"

#include "engine_state.h"
#include "engine_status.h"

namespace kstr::engine_core {

uint32_t StartWorkstationEngine() {
    // Processes starting it at once take turns on the state: each finds it running or starts it.
    bool absent = false;
    const auto status = kstr::engine::ChangeEngineState([&](kstr::engine::EngineState& state) {
        absent = state.workstation == kstr::engine::Workstation::Absent;
        if (state.workstation != kstr::engine::Workstation::Installed) return false;
        state.workstation = kstr::engine::Workstation::Running;
        return true;
    });
    if (status != 0) return status;
    return absent ? kEngineNotLoaded : kOk;
}

}  // namespace kstr::engine_core
