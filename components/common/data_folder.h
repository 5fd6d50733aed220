// The engine's data folder (catalogue, engine state, event log, the seeded databases): private
// to the user. It is made 0700 when missing and refused when it is not a folder of this user's
// own; its files are never opened through a link, state files are replaced whole through a
// unique temporary file, and the event log is kept to a bounded size. data_folder_posix.cpp and
// data_folder_windows.cpp keep these promises on their systems.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kstr::engine {

// Engine statuses of a data folder that cannot be had (the status-text library has their texts).
inline constexpr std::uint16_t kNoDataFolder = 2314;        // no setting and no home folder
inline constexpr std::uint16_t kDataFolderUnusable = 2315;  // cannot be made, not a folder, another user's

class DataFolderError : public std::runtime_error {
public:
    explicit DataFolderError(std::uint16_t status)
        : std::runtime_error("the engine's data folder cannot be used"), status_(status) {}
    std::uint16_t status() const { return status_; }

private:
    std::uint16_t status_;
};

// The data folder of the settings (kstr::DataDir), made if missing and checked. Throws
// DataFolderError.
std::filesystem::path PrepareDataFolder();

// The same, as a status: 0 and the folder, or the status of why there is none.
std::uint16_t TryPrepareDataFolder(std::filesystem::path& folder);

// The contents of a file of the folder; nullopt when it is missing, unreadable or a link.
std::optional<std::string> ReadFolderFile(const std::filesystem::path& file);

// Replaces `file` whole: the text goes to a fresh temporary file beside it (never one that
// exists, so never through a link), which is then renamed over it. False when it failed, with
// nothing left behind.
bool ReplaceFolderFile(const std::filesystem::path& file, std::string_view text);

// The same for a regular file outside the folder that others read too (odbc.ini): the new file
// keeps the permissions, owner and group of the one it replaces, or nothing is replaced (errno
// says why). `file` is the file itself, not a link to it. POSIX only.
bool ReplaceSharedFile(const std::filesystem::path& file, std::string_view text);

// Appends `text` to `file`, never through a link. When the file would grow beyond `limit`
// bytes it becomes `file`.1 first (replacing the older copy) and a new file is begun, so that
// the log keeps at most about twice the limit. Several processes may append at once.
bool AppendToBoundedFile(const std::filesystem::path& file, std::string_view text, std::uintmax_t limit);

// An exclusive lock, across processes, on the folder's shared state; released when destroyed.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return handle_ != kNoHandle; }

private:
    // The system's handle of the locked file: a descriptor on Linux, a HANDLE on Windows.
    static constexpr std::intptr_t kNoHandle = -1;
    std::intptr_t handle_ = kNoHandle;
};

}  // namespace kstr::engine
