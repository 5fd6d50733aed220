// Folders that take no new file, for the suites that run where the library cannot put a copy
// beside odbc.ini and the installer writes it in place. A binary built with
// TALSETUP_CLOSED_FOLDERS links runs_as_a_user.cpp: root may write any folder, so a process
// started as root runs its tests as a user of its own.
#pragma once

#include <unistd.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

namespace testenv {

#ifdef TALSETUP_CLOSED_FOLDERS
inline constexpr bool kClosedFolders = true;
#else
inline constexpr bool kClosedFolders = false;
#endif

// Closes the folders for its life (where the binary is built to), and opens them again for the
// sandbox's removal.
class ClosedFolders {
public:
    explicit ClosedFolders(std::vector<std::filesystem::path> folders) : folders_(std::move(folders)) {
        for (const auto& folder : folders_)
            if (kClosedFolders) chmod(folder.c_str(), 0555);
    }
    ~ClosedFolders() {
        for (const auto& folder : folders_)
            if (kClosedFolders) chmod(folder.c_str(), 0755);
    }
    ClosedFolders(const ClosedFolders&) = delete;
    ClosedFolders& operator=(const ClosedFolders&) = delete;

    // Whether the folders take no new file (always, where they are not to be closed).
    bool TakeNoNewFile() const {
        for (const auto& folder : folders_)
            if (kClosedFolders && access(folder.c_str(), W_OK) == 0) return false;
        return true;
    }

private:
    std::vector<std::filesystem::path> folders_;
};

}  // namespace testenv
