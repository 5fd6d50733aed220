#include "catalogue_pool.h"

#include "system_files.h"

#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kstr::upi {
namespace {

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileStamp&) const = default;
};

bool StampOf(const std::filesystem::path& file, FileStamp& stamp) {
    const auto status = kstr::engine::StatusOfName(file);
    if (!status || !status->regular) return false;
    stamp = FileStamp{status->device, status->inode};
    return true;
}

struct PooledCatalogue {
    std::unique_ptr<Catalogue> catalogue;
    FileStamp stamp;
};

// Enough for the threads of a busy process; more are closed when returned.
constexpr std::size_t kMostKept = 16;

class Pool {
public:
    ~Pool() { Abandon(false); }

    std::unique_ptr<Catalogue> Take(const std::filesystem::path& dataDir) {
        FileStamp current{};
        const bool present = StampOf(dataDir / "catalogue.db", current);
        std::unique_lock lock(mutex_);
        Follow(dataDir);
        while (!kept_.empty()) {
            PooledCatalogue entry = std::move(kept_.back());
            kept_.pop_back();
            if (present && entry.stamp == current) return std::move(entry.catalogue);
            // Another file took its name: none of the older connections is of use.
            lock.unlock();
            entry.catalogue.reset();
            lock.lock();
        }
        return nullptr;
    }

    void Give(std::unique_ptr<Catalogue> catalogue) {
        FileStamp stamp{};
        const bool present = StampOf(catalogue->dataDir() / "catalogue.db", stamp);
        std::lock_guard lock(mutex_);
        if (!present || catalogue->dataDir() != dataDir_ || owner_ != kstr::engine::ProcessId() || kept_.size() >= kMostKept)
            return;  // closed by the caller's pointer
        kept_.push_back(PooledCatalogue{std::move(catalogue), stamp});
    }

private:
    // A new process or another data folder drops what was kept.
    void Follow(const std::filesystem::path& dataDir) {
        if (owner_ != kstr::engine::ProcessId()) {
            Abandon(true);
            owner_ = kstr::engine::ProcessId();
        }
        if (dataDir_ != dataDir) {
            kept_.clear();
            dataDir_ = dataDir;
        }
    }

    void Abandon(bool inherited) {
        if (inherited || owner_ != kstr::engine::ProcessId())
            for (auto& entry : kept_) (void)entry.catalogue.release();
        kept_.clear();
    }

    std::mutex mutex_;
    std::uint64_t owner_ = kstr::engine::ProcessId();
    std::filesystem::path dataDir_;
    std::vector<PooledCatalogue> kept_;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

CatalogueLease::CatalogueLease() {
    auto dataDir = std::filesystem::absolute(CurrentDataDir());
    catalogue_ = ThePool().Take(dataDir);
    if (!catalogue_) catalogue_ = std::make_unique<Catalogue>(std::move(dataDir));
    reusable_ = true;
}

// A request that failed half-way may leave its connection in a state no one should inherit.
CatalogueLease::~CatalogueLease() {
    if (reusable_ && catalogue_ && std::uncaught_exceptions() == 0) {
        try {
            ThePool().Give(std::move(catalogue_));
        } catch (...) {
        }
    }
}

}  // namespace kstr::upi
