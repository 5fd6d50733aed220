// The six version entries: the version text of a registered component and its size.
#include "exports.h"

#include "file_versions.h"
#include "guarded.h"
#include "services.h"

using namespace kstr::services;

namespace {

// Every version entry asks under an open service handle.
template <typename Ask>
uint32_t UnderHandle(int32_t handle, Ask&& ask) {
    // The lock is held while `ask` runs, so a lookup and its copy finish before another entry can
    // change the handles; `ask` must not take the lock again. The handle is tested first: a closed
    // handle with a null rule gives kBadHandle.
    return Guarded([&] {
        Services& services = Services::Instance();
        auto lock = services.Lock();
        if (!services.handles.IsOpen(handle)) return kBadHandle;
        return ask();
    });
}

}  // namespace

uint32_t scmGetFileVerByCompID(int32_t handle, const char* rule, uint32_t size, char* buffer) {
    return UnderHandle(handle, [&] {
        // The null test has to come before the call, since building a string_view from a null
        // pointer is undefined.
        return rule == nullptr ? kBadRule : CopyVersion(VersionByRule(rule), size, buffer);
    });
}

uint32_t scmGetFileVerSizeByCompID(int32_t handle, const char* rule, uint32_t* size) {
    // Gives the size to pass to scmGetFileVerByCompID: 5 for "1.10", with the NUL counted.
    return UnderHandle(handle, [&] { return rule == nullptr ? kBadRule : VersionSize(VersionByRule(rule), size); });
}

uint32_t scmGetFileVerByName(int32_t handle, const char* file, uint32_t size, char* buffer) {
    return UnderHandle(handle, [&] {
        return file == nullptr ? kBadArgument : CopyVersion(VersionByFileName(file), size, buffer);
    });
}

uint32_t scmGetFileVerSizeByName(int32_t handle, const char* file, uint32_t* size) {
    return UnderHandle(handle, [&] {
        return file == nullptr ? kBadArgument : VersionSize(VersionByFileName(file), size);
    });
}

uint32_t scmGetFileVerByHandle(int32_t handle, void* module, uint32_t size, char* buffer) {
    // A null module needs no test here, because VersionByModule answers it with kBadArgument.
    return UnderHandle(handle, [&] { return CopyVersion(VersionByModule(module), size, buffer); });
}

uint32_t scmGetFileVerSizeByHandle(int32_t handle, void* module, uint32_t* size) {
    return UnderHandle(handle, [&] { return VersionSize(VersionByModule(module), size); });
}
