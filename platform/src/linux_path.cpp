/*
 * Changes only the separators: data\files\a.ddf becomes data/files/a.ddf, while drive letters and
 * case stay.
 */
#include "linux_path.h"

#include <algorithm>

namespace talwin {

std::string ToLinuxPath(std::string_view windowsPath) {
    std::string path(windowsPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}  // namespace talwin
