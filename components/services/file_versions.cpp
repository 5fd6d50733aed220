/*
 * Looks up a component's version text in three ways and delivers it in two. Each lookup returns a
 * VersionAnswer, a status with the text, and never touches the caller's memory. CopyVersion and
 * VersionSize then pass a failed status on unchanged, or write the text or its size.
 */
#include "file_versions.h"

#include "component_locator.h"
#include "settings.h"
#include "status.h"
#include "system_files.h"

#include <cstring>
#include <filesystem>

namespace kstr::services {
namespace {

// Both separators count on every platform: "C:\app\libx.so" gives "libx.so". A name ending in a
// separator gives an empty part.
std::string_view LastPart(std::string_view file) {
    auto slash = file.find_last_of("/\\");
    return slash == std::string_view::npos ? file : file.substr(slash + 1);
}

}  // namespace

VersionAnswer VersionByRule(std::string_view rule) {
    LocateOutcome outcome = LocateComponent(rule, kstr::ComponentDir());
    if (outcome.status != kOk) return {outcome.status, {}};
    return {kOk, outcome.entry.versionText};
}

// The comparison respects case, and when several lines share a file name the first one in the
// registry answers.
VersionAnswer VersionByFileName(std::string_view file) {
    const std::filesystem::path folder = kstr::ComponentDir();
    auto registry = ReadRegistry(folder);
    if (!registry) return {kNoRegistry, {}};
    for (const RegistryEntry& entry : *registry)
        if (LastPart(entry.file) == LastPart(file)) return {kOk, entry.versionText};
    return {kNoSuchComponent, {}};
}

VersionAnswer VersionByModule(void* module) {
    if (module == nullptr) return {kBadArgument, {}};
    const std::filesystem::path folder = kstr::ComponentDir();
    auto registry = ReadRegistry(folder);
    if (!registry) return {kNoRegistry, {}};
    // Asking the system for each registered file that is loaded already compares handles
    // without ever reading through one that may not be a module at all.
    for (const RegistryEntry& entry : *registry) {
        void* loaded = kstr::engine::LoadedModule(EntryPath(folder, entry));
        if (loaded != nullptr && loaded == module) return {kOk, entry.versionText};
    }
    return {kNoSuchComponent, {}};
}

// The buffer is written only when the whole text fits: "1.10" needs 5 bytes, so a size of 4 gives
// kBufferTooSmall and copies nothing.
uint32_t CopyVersion(const VersionAnswer& answer, uint32_t size, char* buffer) {
    if (answer.status != kOk) return answer.status;
    if (buffer == nullptr) return kBadArgument;
    if (size < answer.text.size() + 1) return kBufferTooSmall;
    std::memcpy(buffer, answer.text.c_str(), answer.text.size() + 1);
    return kOk;
}

// Reports the same count, NUL included, that CopyVersion demands.
uint32_t VersionSize(const VersionAnswer& answer, uint32_t* size) {
    if (answer.status != kOk) return answer.status;
    if (size == nullptr) return kBadArgument;
    *size = static_cast<uint32_t>(answer.text.size() + 1);
    return kOk;
}

}  // namespace kstr::services
