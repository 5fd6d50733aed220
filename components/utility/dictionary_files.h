// The data dictionary files (DDFs) of a named database: FILE.DDF, FIELD.DDF and INDEX.DDF in
// its dictionary folder, describing the dictionary's own tables.
#pragma once

#include <filesystem>
#include <vector>

namespace kstr::upi {

// Whether the folder holds any file named *.ddf, case not regarded.
bool HasDictionaryFiles(const std::filesystem::path& folder);

// Writes the three files, none of which may exist yet. Every file that was created is added to
// `created`, also when a later one fails; false when one could not be written.
bool WriteDictionaryFiles(const std::filesystem::path& folder, std::vector<std::filesystem::path>& created);

// The files of the dictionary as WriteDictionaryFiles names them.
std::vector<std::filesystem::path> DictionaryFilePaths(const std::filesystem::path& folder);

void RemoveFiles(const std::vector<std::filesystem::path>& files);

}  // namespace kstr::upi
