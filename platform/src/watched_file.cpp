#include "watched_file.h"

#include <system_error>

namespace talwin {

namespace {
// As many links as the system itself follows in one name before it gives up.
constexpr int kMaxLinks = 40;
}  // namespace

std::optional<std::filesystem::path> WatchedFile(std::string_view file) {
    namespace fs = std::filesystem;
    fs::path path(file);
    for (int link = 0; link <= kMaxLinks; ++link) {
        std::error_code error;
        // Links in the folders are followed; a last link whose target is missing is left as is.
        const fs::path resolved = fs::weakly_canonical(path, error);
        if (error || !resolved.has_filename()) return std::nullopt;
        std::error_code missing;
        if (!fs::is_symlink(fs::symlink_status(resolved, missing))) return resolved;
        const fs::path target = fs::read_symlink(resolved, error);
        if (error) return std::nullopt;
        path = target.is_absolute() ? target : resolved.parent_path() / target;
    }
    return std::nullopt;
}

}  // namespace talwin
