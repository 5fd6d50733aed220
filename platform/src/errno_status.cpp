/*
 * Maps errno values to Win32 codes through one switch, with a general failure for values it does
 * not list. Only ENOENT consults the path, and so the file system; the setter stores the mapped
 * code as the thread's last error and returns it.
 */
#include "errno_status.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace talwin {
namespace {

constexpr DWORD kErrorGenFailure = 31;
constexpr DWORD kErrorSharingViolation = 32;
constexpr DWORD kErrorFileExists = 80;
constexpr DWORD kErrorDiskFull = 112;
constexpr DWORD kErrorFilenameTooLong = 206;
constexpr DWORD kErrorDirNotEmpty = 145;

// A bare name such as "a.txt" has an empty parent and counts as having its folder. The error_code
// overload reports a failed query as false instead of throwing.
bool FolderExists(std::string_view path) {
    auto folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) return true;
    std::error_code ignored;
    return std::filesystem::is_directory(folder, ignored);
}

}  // namespace

DWORD Win32ErrorFromErrno(int error, std::string_view path) {
    switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return FolderExists(path) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return kErrorFileExists;
    case ENOTEMPTY: return kErrorDirNotEmpty;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENAMETOOLONG: return kErrorFilenameTooLong;
    case EBUSY:
    case ETXTBSY: return kErrorSharingViolation;
    case ENOSPC:
    case EDQUOT: return kErrorDiskFull;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    default: return kErrorGenFailure;
    }
}

DWORD SetLastErrorFromErrno(int error, std::string_view path) {
    DWORD code = Win32ErrorFromErrno(error, path);
    SetLastError(code);
    return code;
}

}  // namespace talwin
