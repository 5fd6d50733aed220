// What the engine's stand-ins ask of the operating system about files, processes and time: one
// small seam, answered by system_files_posix.cpp on Linux and system_files_windows.cpp on
// Windows, so that the components' own code is the same on both.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kstr::engine {

// What tells a file apart from another that took its name, and when it last changed. Times are
// nanoseconds since 1970 (UTC), as NowNs gives them.
struct FileStatus {
    std::uint64_t device = 0;  // the device, or the volume's serial number
    std::uint64_t inode = 0;   // the file's number on it
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;  // the last change of the file or its attributes
    bool regular = false;        // a regular file, not a folder, a link or a device
    bool operator==(const FileStatus&) const = default;
};

// The status of what `path` names itself, a link not followed; none when nothing is there.
std::optional<FileStatus> StatusOfName(const std::filesystem::path& path);

// The status and whole contents of the regular file at `path`, opened without following a
// link; none for anything else, for a file larger than `limit` bytes or one that cannot be read.
std::optional<std::pair<FileStatus, std::string>> ReadRegularFile(const std::filesystem::path& path,
                                                                  std::uint64_t limit);

// Creates the file `path`, which must not exist yet (so never through a link), writes `contents`
// and flushes them to disk. The status of the file written; none when any step failed.
std::optional<FileStatus> WriteNewFile(const std::filesystem::path& path, std::string_view contents);

// Flushes the entries of a folder to disk, where the system keeps them apart from the files.
void FlushFolder(const std::filesystem::path& folder);

// A C stream on `path` (fopen's modes), by the path's own characters.
std::FILE* OpenStream(const std::filesystem::path& path, const char* mode);

// Flushes what was written to the stream down to the disk.
bool FlushStreamToDisk(std::FILE* stream);

// The path as UTF-8, which SQLite takes on every system.
std::string Utf8Path(const std::filesystem::path& path);

std::uint64_t ProcessId();

// Now, in nanoseconds since 1970 (UTC).
std::int64_t NowNs();

// 64 bits from the system's random source, for names and numbers that must differ from one
// load to the next; the clock's where that source cannot answer.
std::uint64_t RandomBits();

// The local time of `seconds` and its offset from UTC in seconds.
std::tm LocalTime(std::time_t seconds, long& offsetSeconds);

// The module of the library at `path` when this process has it loaded (its use count
// unchanged), else null. Never loads it.
void* LoadedModule(const std::filesystem::path& path);

// Ends this process at once, as a crash would: no handler, no destructor runs.
[[noreturn]] void KillThisProcess();

}  // namespace kstr::engine
