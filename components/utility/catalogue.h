// The catalogue of named databases: catalogue.db under the data folder, created and seeded
// with the engine's own databases on first use. The requests take their connection from the
// pool of catalogue_pool.h, which follows a changed data folder or file and never lets one
// cross a fork.
#pragma once

#include "named_database.h"
#include "sqlite_db.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kstr::upi {

// How long a request waits for another process's write to finish before it gives up.
inline constexpr int kBusyTimeoutMs = 15000;

std::filesystem::path CurrentDataDir();

struct DictionaryUse {
    bool shared = false;
    bool bound = false;
};

class Catalogue {
public:
    explicit Catalogue(std::filesystem::path dataDir);

    const std::filesystem::path& dataDir() const { return dataDir_; }
    Database& database() { return db_; }

    std::size_t Count();
    // Names in the catalogue's order (by name, case not regarded): at most `limit` of those
    // that come after `after` in that order; all of them for an empty `after`.
    std::vector<std::string> Names(std::string_view after = {}, std::size_t limit = SIZE_MAX);
    // Looked up without regard to case.
    std::optional<NamedDatabase> Find(std::string_view name);
    // Whether databases use the dictionary folder of this key, and whether one of them is bound.
    DictionaryUse UseOfDictionary(std::string_view dictionaryKey);
    void Insert(const NamedDatabase& database, std::string_view dictionaryKey);

private:
    void CreateIfNew();

    std::filesystem::path dataDir_;
    Database db_;
};

}  // namespace kstr::upi
