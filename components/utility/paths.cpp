/*
 * Turns the locations written in requests into paths, absolute text and comparable keys. The list
 * functions walk a ";"-separated text entry by entry, and failures of the file system calls come
 * back as fallback values through error codes.
 */
#include "paths.h"

#include <algorithm>

namespace kstr::upi {

std::filesystem::path ToPath(std::string_view location) {
    std::string text(location);
    std::replace(text.begin(), text.end(), '\\', '/');
    return std::filesystem::path(text);
}

std::string AbsoluteLocation(std::string_view location) {
    const auto path = ToPath(location);
    if (path.empty() || path.is_absolute()) return std::string(location);
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    if (error) return std::string(location);
    // Normalising works on the text alone and keeps a trailing "/", which the loop then strips:
    // under /srv, "x/../db/" becomes "/srv/db".
    std::string text = absolute.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

std::string AbsoluteLocations(std::string_view locations) {
    std::string result;
    while (true) {
        const auto separator = locations.find(';');
        // Empty entries pass through, so under /srv "a;;b" becomes "/srv/a;;/srv/b".
        result += AbsoluteLocation(locations.substr(0, separator));
        if (separator == std::string_view::npos) break;
        result += ';';
        locations.remove_prefix(separator + 1);
    }
    return result;
}

bool IsFolder(const std::filesystem::path& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

std::string FolderKey(const std::filesystem::path& folder) {
    std::error_code error;
    // Links are resolved in the part of the path that exists, so the folder itself may be missing.
    auto canonical = std::filesystem::weakly_canonical(folder, error);
    return (error ? folder.lexically_normal() : canonical).string();
}

std::vector<std::string> SplitLocations(std::string_view locations) {
    std::vector<std::string> result;
    while (!locations.empty()) {
        const auto separator = locations.find(';');
        const auto entry = locations.substr(0, separator);
        if (!entry.empty()) result.emplace_back(entry);
        if (separator == std::string_view::npos) break;
        locations.remove_prefix(separator + 1);
    }
    return result;
}

}  // namespace kstr::upi
