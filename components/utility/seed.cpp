#include "seed.h"

#include "catalogue.h"
#include "dictionary_files.h"
#include "paths.h"

namespace kstr::upi {
namespace {

struct SeedDatabase {
    const char* name;
    DatabaseFlags flags;
};

// The system database is bound to its dictionary; the demonstration database is not.
constexpr SeedDatabase kSeeds[] = {
    {kSystemDatabaseName, DatabaseFlags{1, 1, 1, 0}},
    {kDemoDatabaseName, DatabaseFlags{0, 1, 1, 0}},
};

}  // namespace

void SeedCatalogue(Catalogue& catalogue) {
    for (const auto& seed : kSeeds) {
        const auto root = catalogue.dataDir() / "databases" / seed.name;
        const auto dictionary = root / "dict";
        const auto data = root / "data";
        std::filesystem::create_directories(dictionary);
        std::filesystem::create_directories(data);
        // A seeding that was cut short may have left the files; they are the same files.
        if (!HasDictionaryFiles(dictionary)) {
            std::vector<std::filesystem::path> created;
            if (!WriteDictionaryFiles(dictionary, UniqueStagingSuffix(), {}, created)) {
                RemoveFiles(created);
                throw std::filesystem::filesystem_error("cannot write the dictionary files", dictionary,
                                                        std::make_error_code(std::errc::io_error));
            }
        }
        NamedDatabase database{seed.name, dictionary.string(), data.string(), seed.flags};
        catalogue.Insert(database, FolderKey(dictionary));
    }
}

}  // namespace kstr::upi
