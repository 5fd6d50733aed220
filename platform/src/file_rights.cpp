/*
 * Compares two files' owner, group and permission bits, following links; a file that cannot be
 * queried makes the answer false, not an error.
 */
#include <talwin/file_rights.h>

#include "module_names.h"

#include <sys/stat.h>

namespace talwin {

bool SameOwnerAndRights(const std::string& first, const std::string& second) {
    struct stat one {};
    struct stat other {};
    if (stat(LinuxFilePath(first).c_str(), &one) != 0 || stat(LinuxFilePath(second).c_str(), &other) != 0)
        return false;
    return one.st_uid == other.st_uid && one.st_gid == other.st_gid && (one.st_mode & 07777) == (other.st_mode & 07777);
}

}  // namespace talwin
