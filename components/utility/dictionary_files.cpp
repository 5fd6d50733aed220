/*
 * Writes the three dictionary files of a database from fixed texts, tells whether a folder already
 * holds such files, and removes files again. Each file is written under a staging name, its
 * identity is recorded, and a hard link then gives it its real name, so a reader never meets a
 * half-written dictionary file. The path lists and the writer all walk the same table, and the
 * writer pairs staging names with entries by position.
 */
#include "dictionary_files.h"

#include "system_files.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <cctype>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>

namespace kstr::upi {
namespace {

struct DictionaryFile {
    std::string_view name;
    // In FIELD.DDF an offset is the sum of the sizes before it in the same table: Xf$Loc starts at
    // 2 + 20 = 22 and Xf$Flags at 22 + 64 = 86. A changed size moves every later offset of that
    // table.
    std::string_view contents;
};

// Each file describes the three tables of the dictionary itself, one record a line.
constexpr DictionaryFile kDictionaryFiles[] = {
    {"FILE.DDF",
     "KSTR-DDF 1 FILE\n"
     "# id\ttable\tfile\tflags\n"
     "1\tX$File\tFILE.DDF\t16\n"
     "2\tX$Field\tFIELD.DDF\t16\n"
     "3\tX$Index\tINDEX.DDF\t16\n"},
    {"FIELD.DDF",
     "KSTR-DDF 1 FIELD\n"
     "# id\ttable\tfield\ttype\toffset\tsize\n"
     "1\t1\tXf$Id\tinteger\t0\t2\n"
     "2\t1\tXf$Name\tstring\t2\t20\n"
     "3\t1\tXf$Loc\tstring\t22\t64\n"
     "4\t1\tXf$Flags\tinteger\t86\t2\n"
     "5\t2\tXe$Id\tinteger\t0\t2\n"
     "6\t2\tXe$File\tinteger\t2\t2\n"
     "7\t2\tXe$Name\tstring\t4\t20\n"
     "8\t2\tXe$DataType\tinteger\t24\t1\n"
     "9\t2\tXe$Offset\tinteger\t25\t2\n"
     "10\t2\tXe$Size\tinteger\t27\t2\n"
     "11\t3\tXi$File\tinteger\t0\t2\n"
     "12\t3\tXi$Field\tinteger\t2\t2\n"
     "13\t3\tXi$Number\tinteger\t4\t2\n"
     "14\t3\tXi$Part\tinteger\t6\t2\n"
     "15\t3\tXi$Flags\tinteger\t8\t2\n"},
    {"INDEX.DDF",
     "KSTR-DDF 1 INDEX\n"
     "# file\tfield\tnumber\tpart\tflags\n"
     "1\t1\t0\t0\t0\n"
     "1\t2\t1\t0\t1\n"
     "2\t5\t0\t0\t0\n"
     "2\t6\t1\t0\t1\n"
     "3\t11\t0\t0\t1\n"},
};

// Looks at the last extension only, so staging files, which end in ".part", do not count as
// dictionary files.
bool HasDdfExtension(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ddf";
}

// The staging file is new, so the identity taken from it is that of a file this create wrote;
// it keeps that identity when it is linked under its own name.
std::optional<FileIdentity> WriteStagingFile(const std::filesystem::path& path, std::string_view contents) {
    const auto status = kstr::engine::WriteNewFile(path, contents);
    if (!status) return std::nullopt;
    return FileIdentity{status->device, status->inode, status->size, status->modifiedNs, ContentHash(contents)};
}

}  // namespace

bool HasDictionaryFiles(const std::filesystem::path& folder) {
    std::error_code error;
    // The error_code forms keep a folder that cannot be listed from throwing; the loop ends and
    // the answer is false.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // A subfolder named like a dictionary file is passed over.
        if (HasDdfExtension(it->path()) && !it->is_directory(error)) return true;
    }
    return false;
}

std::vector<std::filesystem::path> DictionaryFilePaths(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> paths;
    for (const auto& file : kDictionaryFiles) paths.push_back(folder / file.name);
    return paths;
}

std::string UniqueStagingSuffix() {
    // Atomic, so two threads of one process cannot draw the same count.
    static std::atomic<unsigned> counter{0};
    const std::uint64_t mark = kstr::engine::RandomBits();
    // Process 812 on its second call with random number 77 gets ".812-1-77.part".
    return "." + std::to_string(kstr::engine::ProcessId()) + "-" + std::to_string(counter++) + "-" + std::to_string(mark) + ".part";
}

// With that suffix the first path ends in ".FILE.DDF.812-1-77.part". Staging files share the
// target's folder because a hard link cannot cross file systems.
std::vector<std::filesystem::path> StagingFilePaths(const std::filesystem::path& folder, std::string_view stagingSuffix) {
    std::vector<std::filesystem::path> paths;
    for (const auto& file : kDictionaryFiles)
        paths.push_back(folder / ("." + std::string(file.name) + std::string(stagingSuffix)));
    return paths;
}

bool WriteDictionaryFiles(const std::filesystem::path& folder, std::string_view stagingSuffix,
                          const IdentityRecorder& record, std::vector<std::filesystem::path>& created) {
    const auto staging = StagingFilePaths(folder, stagingSuffix);
    for (std::size_t i = 0; i < std::size(kDictionaryFiles); ++i) {
        const auto path = folder / kDictionaryFiles[i].name;
        const auto identity = WriteStagingFile(staging[i], kDictionaryFiles[i].contents);
        // A hard link never replaces a file: a dictionary is never written over.
        std::error_code error;
        // The order matters: the identity is recorded before the name appears, so a crash between
        // the two leaves a record without a file, not a file without a record. A failed write
        // stops the chain before identity is dereferenced.
        const bool named = identity && (!record || record(path, *identity)) &&
                           (std::filesystem::create_hard_link(staging[i], path, error), !error);
        if (named) created.push_back(path);
        // Runs after success and failure alike. Once linked, the file lives on under its real name
        // when the staging name goes.
        std::filesystem::remove(staging[i], error);
        // Stops at the first failure and leaves the files already in created for the caller to
        // remove.
        if (!named) return false;
    }
    kstr::engine::FlushFolder(folder);
    return true;
}

// Deletes by path without comparing identities, so callers must pass only files they created. A
// file that is missing or cannot be removed does not stop the others.
void RemoveFiles(const std::vector<std::filesystem::path>& files) {
    for (const auto& file : files) {
        std::error_code error;
        std::filesystem::remove(file, error);
    }
}

}  // namespace kstr::upi
