/*
 * Carries out a create request by checking it, writing dictionary files if asked, and entering the
 * database in the catalogue. Checks that need only the request come first; the others run under
 * the catalogue's write lock, so no other create can change their answers before the commit. A
 * refused check returns a status, while an exception during the insert or commit removes the new
 * files and travels on to the caller.
 */
#include "create_database.h"

#include "catalogue_pool.h"
#include "dictionary_files.h"
#include "paths.h"
#include "pending_create.h"
#include "test_hooks.h"

#include <algorithm>
#include <optional>

namespace kstr::upi {
namespace {

// Length is counted in bytes, so a letter that takes two bytes in UTF-8 counts twice.
bool IsValidName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, a byte such as 0xC3 would be negative and be refused as a control
        // character.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

bool IsValidPolicy(std::uint8_t policy) { return policy == 0 || policy == 1 || policy == 3; }

// Any nonzero switch becomes 1, so 255 is stored as 1. The policy is a value rather than a switch
// and stays as given for IsValidPolicy to judge.
DatabaseFlags Normalised(const DatabaseFlags& flags) {
    return DatabaseFlags{static_cast<std::uint8_t>(flags.bound != 0),
                         static_cast<std::uint8_t>(flags.integrityEnforced != 0),
                         static_cast<std::uint8_t>(flags.createDictionary != 0), flags.securityPolicy};
}

bool AllDataFoldersExist(std::string_view locations) {
    const auto folders = SplitLocations(locations);
    // all_of is true for an empty list, so a request without locations has to be refused
    // separately.
    return !folders.empty() &&
           std::all_of(folders.begin(), folders.end(), [](const std::string& folder) { return IsFolder(ToPath(folder)); });
}

// A folder of no database is free; one that databases share takes no bound database, and none
// beside a bound one.
bool DictionaryMayBeUsed(Catalogue& catalogue, std::string_view key, bool bound) {
    const auto use = catalogue.UseOfDictionary(key);
    // With only unbound databases in the folder, shared is true and bound false: another unbound
    // one passes, a bound one does not.
    return !use.shared || (!bound && !use.bound);
}

}  // namespace

Status CreateDatabase(const RecordRequest& request) {
    const NamedDatabase database{request.name, AbsoluteLocation(request.dictionary),
                                 AbsoluteLocations(request.dataLocations), Normalised(request.flags)};
    if (!IsValidName(database.name)) return Status::InvalidDatabaseName;
    if (!IsValidPolicy(database.flags.securityPolicy)) return Status::InvalidFlags;

    // Declared before the transaction and so destroyed after it: the connection returns to the
    // pool only when its transaction has ended.
    CatalogueLease lease;
    Catalogue& catalogue = *lease;
    WriteTransaction transaction(catalogue.database());
    RecoverPendingCreates(catalogue.dataDir(), [&](std::string_view name) { return catalogue.Find(name).has_value(); });

    if (catalogue.Find(database.name)) return Status::DuplicateDatabaseName;
    const auto dictionaryFolder = ToPath(database.dictionary);
    if (!IsFolder(dictionaryFolder)) return Status::DictionaryPathNotFound;
    if (!AllDataFoldersExist(database.dataLocations)) return Status::DataPathNotFound;
    const std::string key = FolderKey(dictionaryFolder);
    if (!DictionaryMayBeUsed(catalogue, key, database.flags.bound != 0)) return Status::SharedDictionary;

    std::optional<PendingCreate> pending;
    std::vector<std::filesystem::path> created;
    if (database.flags.createDictionary != 0) {
        if (HasDictionaryFiles(dictionaryFolder)) return Status::DictionaryFilesExist;
        pending.emplace(catalogue.dataDir(), database.name, dictionaryFolder);
        const auto record = [&](const std::filesystem::path& file, const FileIdentity& identity) {
            return pending->Record(file, identity);
        };
        if (!WriteDictionaryFiles(dictionaryFolder, pending->stagingSuffix(), record, created)) {
            // If the second file fails, created holds just the first, so files that were there
            // before are left alone.
            RemoveFiles(created);
            return Status::DictionaryFileError;
        }
    }
    // Files, note and transaction are undone in that order, all under the write lock.
    try {
        catalogue.Insert(database, key);
        if (!created.empty()) RunAfterFilesHook();
        transaction.Commit();
    } catch (...) {
        RemoveFiles(created);
        // The lease sees this exception in flight and closes its connection instead of pooling it.
        throw;
    }
    return Status::Ok;
}

}  // namespace kstr::upi
