// Moving a file: a rename, or across file systems (when allowed) a copy and a removal.
#include <windows.h>

#include "errno_status.h"
#include "module_names.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// A rename that refuses to replace, where the file system can; where it cannot, the check
// and the rename are two steps.
int Rename(const char* from, const char* to, bool replace) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, replace ? 0 : RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL || replace) return errno;
    std::error_code error;
    if (fs::exists(fs::symlink_status(to, error))) return EEXIST;
    return rename(from, to) == 0 ? 0 : errno;
}

// The copy goes to a temporary name beside the target first, so that a failed copy never
// leaves a half-written file under the target's name.
int CopyThenRemove(const fs::path& from, const fs::path& to, bool replace) {
    std::error_code error;
    if (!replace && fs::exists(fs::symlink_status(to, error))) return EEXIST;
    if (!fs::is_regular_file(from, error)) return error ? error.value() : EXDEV;
    fs::path staging = to;
    staging += ".talwin-move";
    if (!fs::copy_file(from, staging, fs::copy_options::overwrite_existing, error)) {
        fs::remove(staging, error);
        return error ? error.value() : EIO;
    }
    if (int failure = Rename(staging.c_str(), to.c_str(), replace); failure != 0) {
        fs::remove(staging, error);
        return failure;
    }
    fs::remove(from, error);
    return 0;
}

}  // namespace

BOOL WINAPI MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
    if (lpExistingFileName == nullptr || lpNewFileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string from = talwin::LinuxFilePath(lpExistingFileName);
    std::string to = talwin::LinuxFilePath(lpNewFileName);
    bool replace = dwFlags & MOVEFILE_REPLACE_EXISTING;
    int failure = Rename(from.c_str(), to.c_str(), replace);
    if (failure == EXDEV && (dwFlags & MOVEFILE_COPY_ALLOWED)) failure = CopyThenRemove(from, to, replace);
    if (failure != 0) {
        // A name that is taken is "already exists" for a move, not "file exists".
        if (failure == EEXIST) SetLastError(ERROR_ALREADY_EXISTS);
        else talwin::SetLastErrorFromErrno(failure, failure == ENOENT ? from : to);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
