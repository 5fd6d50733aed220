// What tells one file apart from another that took its name: the file itself (device and
// inode), its size, the moment it was last written and a hash of its contents. Dictionary files
// of two databases have the same contents, so the contents alone prove nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kstr::upi {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::uint64_t contentHash = 0;

    bool operator==(const FileIdentity&) const = default;
};

std::uint64_t ContentHash(std::string_view contents);

// The identity of the regular file at `path`, its name not followed when it is a link; none
// for anything else or when it cannot be read.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

// Six numbers on one line, and back.
std::string ToText(const FileIdentity& identity);
std::optional<FileIdentity> IdentityFromText(std::string_view text);

}  // namespace kstr::upi
