// The data dictionary files (DDFs) of a named database: FILE.DDF, FIELD.DDF and INDEX.DDF in
// its dictionary folder, describing the dictionary's own tables.
#pragma once

#include "file_identity.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kstr::upi {

// Whether the folder holds any file named *.ddf, case not regarded.
bool HasDictionaryFiles(const std::filesystem::path& folder);

// Keeps the identity of a written file, under the name it is about to get, where a later
// recovery finds it; false when it cannot.
using IdentityRecorder = std::function<bool(const std::filesystem::path& file, const FileIdentity& identity)>;

// Writes the three files, none of which may exist yet. Each is written whole and flushed under
// a hidden staging name (the file's name after a "." and before `stagingSuffix`), its identity
// handed to `record` (when there is one), and only then linked under its own name, which fails
// when that name is taken. Every file that got its name is added to `created`, also when a later
// one fails; false when one could not be written or recorded.
bool WriteDictionaryFiles(const std::filesystem::path& folder, std::string_view stagingSuffix,
                          const IdentityRecorder& record, std::vector<std::filesystem::path>& created);

// A suffix no other writer uses: the process, a count and a random number.
std::string UniqueStagingSuffix();

// The files of the dictionary as WriteDictionaryFiles names them, and their staging names.
std::vector<std::filesystem::path> DictionaryFilePaths(const std::filesystem::path& folder);
std::vector<std::filesystem::path> StagingFilePaths(const std::filesystem::path& folder, std::string_view stagingSuffix);

void RemoveFiles(const std::vector<std::filesystem::path>& files);

}  // namespace kstr::upi
