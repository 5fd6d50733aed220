// A create that writes dictionary files before it commits leaves a note of them in the data
// folder for as long as the two may disagree. A process killed in between leaves its note
// behind, and the next create (which holds the catalogue's write lock, so no creator is at
// work) removes the files of every note whose database never reached the catalogue.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kstr::upi {

class PendingCreate {
public:
    // Writes the note and flushes it to disk; throws std::filesystem::filesystem_error when
    // it cannot, before any dictionary file exists.
    PendingCreate(const std::filesystem::path& dataDir, std::string_view name,
                  const std::filesystem::path& dictionaryFolder);
    ~PendingCreate();
    PendingCreate(const PendingCreate&) = delete;
    PendingCreate& operator=(const PendingCreate&) = delete;

private:
    std::filesystem::path note_;
};

// Cleans up after creates that died. `isCatalogued` tells whether a database name reached
// the catalogue; the notes of those are only removed.
void RecoverPendingCreates(const std::filesystem::path& dataDir,
                           const std::function<bool(std::string_view)>& isCatalogued);

}  // namespace kstr::upi
