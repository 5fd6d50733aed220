#include "engine_state_cache.h"

#include "data_folder.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace kstr::upi {
namespace {

// Longer than any file system's clock tick: a change older than this shows in the stamp.
constexpr std::int64_t kSettledNs = 100'000'000;

std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

struct Stamp {
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const std::filesystem::path& file) {
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0) return Stamp{};
    return Stamp{true, status.st_dev, status.st_ino, status.st_size, Nanoseconds(status.st_mtim),
                 Nanoseconds(status.st_ctim)};
}

bool Settled(const Stamp& stamp) {
    if (!stamp.present) return true;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t latest = std::max(stamp.modifiedNs, stamp.changedNs);
    return Nanoseconds(now) - latest > kSettledNs;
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
