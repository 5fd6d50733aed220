// A create that writes dictionary files before it commits leaves a note of them in the data
// folder for as long as the two may disagree. A process killed in between leaves its note
// behind, and the next create (which holds the catalogue's write lock, so no creator is at
// work) removes the files that the dead create wrote, when its database never reached the
// catalogue. The note proves which files those are: each is named by its absolute path and
// its identity (file, size, time of writing, contents), taken before it got its name, so a file
// that another database put at the same place later is never taken for it.
#pragma once

#include "file_identity.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kstr::upi {

class PendingCreate {
public:
    // Writes the note and flushes it to disk; throws std::filesystem::filesystem_error when
    // it cannot, before any dictionary file exists. `dictionaryFolder` is absolute.
    PendingCreate(const std::filesystem::path& dataDir, std::string_view name,
                  const std::filesystem::path& dictionaryFolder);
    ~PendingCreate();
    PendingCreate(const PendingCreate&) = delete;
    PendingCreate& operator=(const PendingCreate&) = delete;

    // What this create's files are staged under (see WriteDictionaryFiles); named in the note.
    const std::string& stagingSuffix() const { return stagingSuffix_; }
    // Adds a file about to be named to the note, on disk before it returns; false when it cannot.
    bool Record(const std::filesystem::path& file, const FileIdentity& identity);

private:
    std::filesystem::path note_;
    std::string stagingSuffix_;
};

// Cleans up after creates that died. `isCatalogued` tells whether a database name reached
// the catalogue; the notes of those are only removed, and so are notes of an older form, which
// prove no file's identity.
void RecoverPendingCreates(const std::filesystem::path& dataDir,
                           const std::function<bool(std::string_view)>& isCatalogued);

}  // namespace kstr::upi
