// scmStart and scmStop (exported twice in the loader's table, at ids 8 and 11).
#include "exports.h"

#include "guarded.h"
#include "services.h"

#include <string>

using namespace kstr::services;

namespace {

// Handle 7 as the first one open gives "handle 7 started, 1 open".
std::string HandleNote(int32_t handle, const char* what, std::size_t open) {
    return "handle " + std::to_string(handle) + " " + what + ", " + std::to_string(open) + " open";
}

}  // namespace

uint32_t scmStart(int32_t* handleCell, uint32_t /*flags*/) {
    return Guarded([&] {
        if (handleCell == nullptr) return kBadArgument;
        Services& services = Services::Instance();
        auto lock = services.Lock();
        const int32_t handle = services.handles.Open();
        *handleCell = handle;
        // Note takes no lock, so it can be called while this entry holds it; the count already
        // includes the new handle.
        Services::Note(HandleNote(handle, "started", services.handles.OpenCount()));
        return kOk;
    });
}

uint32_t scmStop(int32_t* handleCell, uint32_t /*flags*/) {
    return Guarded([&] {
        if (handleCell == nullptr) return kBadArgument;
        Services& services = Services::Instance();
        auto lock = services.Lock();
        const int32_t handle = *handleCell;
        // Closing comes first: an unknown handle returns here with the logs and the caller's cell
        // untouched.
        if (!services.handles.Close(handle)) return kBadHandle;
        services.log.CloseAllOf(handle);
        *handleCell = -1;
        // Uses the local copy, since the cell now holds -1, a value no positive handle can have.
        Services::Note(HandleNote(handle, "stopped", services.handles.OpenCount()));
        return kOk;
    });
}
