#include "workstation.h"

#include "engine_state.h"
#include "engine_status.h"

#include <mutex>

namespace kstr::engine_core {

uint32_t StartWorkstationEngine() {
    // Two starts at once must not both read "installed" and race on the file.
    static std::mutex starting;
    std::lock_guard lock(starting);

    kstr::engine::EngineState state = kstr::engine::LoadEngineState();
    switch (state.workstation) {
        case kstr::engine::Workstation::Running: return kOk;
        case kstr::engine::Workstation::Absent: return kEngineNotLoaded;
        case kstr::engine::Workstation::Installed: break;
    }
    state.workstation = kstr::engine::Workstation::Running;
    return kstr::engine::SaveEngineState(state) ? kOk : kStateNotSaved;
}

}  // namespace kstr::engine_core
