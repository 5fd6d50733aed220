#include "engine_state_cache.h"

#include "data_folder.h"
#include "system_files.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace kstr::upi {
namespace {

// Longer than any file system's clock tick: a change older than this shows in the stamp.
constexpr std::int64_t kSettledNs = 100'000'000;

struct Stamp {
    bool present = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const std::filesystem::path& file) {
    const auto status = kstr::engine::StatusOfName(file);
    if (!status) return Stamp{};
    return Stamp{true, status->device, status->inode, status->size, status->modifiedNs, status->changedNs};
}

bool Settled(const Stamp& stamp) {
    if (!stamp.present) return true;
    const std::int64_t latest = std::max(stamp.modifiedNs, stamp.changedNs);
    return kstr::engine::NowNs() - latest > kSettledNs;
}

struct Kept {
    std::filesystem::path file;
    Stamp stamp;
    kstr::engine::EngineState state;
};

std::mutex gKeptLock;
std::optional<Kept> gKept;

}  // namespace

kstr::engine::EngineState CurrentEngineState(const std::filesystem::path& dataDir) {
    const auto file = kstr::engine::EngineStatePath(dataDir);
    const Stamp before = StampOf(file);
    {
        std::lock_guard lock(gKeptLock);
        if (gKept && gKept->file == file && gKept->stamp == before) return gKept->state;
    }
    const auto text = kstr::engine::ReadFolderFile(file);
    const auto state = text ? kstr::engine::ParseEngineState(*text) : kstr::engine::EngineState{};
    // Kept only when the file did not change while it was read and has been still a while.
    if (StampOf(file) == before && Settled(before)) {
        std::lock_guard lock(gKeptLock);
        gKept = Kept{file, before, state};
    }
    return state;
}

}  // namespace kstr::upi
