/*
 * Builds a file's identity and carries it through text. IdentityOf takes status and contents from
 * one ReadRegularFile call and hashes those contents. ToText and IdentityFromText must keep the
 * same field order, because the text has no labels.
 */
#include "file_identity.h"

#include "system_files.h"

#include <charconv>
#include <string>

namespace kstr::upi {
namespace {

// Dictionary files are a few hundred bytes; anything far larger is not one of ours.
constexpr std::uint64_t kLargestHashedFile = 1 << 20;

}  // namespace

// FNV-1a, 64 bits.
std::uint64_t ContentHash(std::string_view contents) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    // Taken as unsigned char, a byte from 0x80 up is not sign-extended into the upper bits of the
    // hash.
    for (unsigned char c : contents) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
    const auto file = kstr::engine::ReadRegularFile(path, kLargestHashedFile);
    if (!file) return std::nullopt;
    const auto& [status, contents] = *file;
    return FileIdentity{status.device, status.inode, status.size, status.modifiedNs, ContentHash(contents)};
}

std::string ToText(const FileIdentity& identity) {
    return std::to_string(identity.device) + " " + std::to_string(identity.inode) + " " +
           std::to_string(identity.size) + " " + std::to_string(identity.modifiedNs) + " " +
           std::to_string(identity.contentHash);
}

std::optional<FileIdentity> IdentityFromText(std::string_view text) {
    FileIdentity identity;
    const char* next = text.data();
    const char* const end = text.data() + text.size();
    auto field = [&](auto& value) {
        while (next < end && *next == ' ') ++next;
        // from_chars skips no spaces itself and refuses a number too large for its field.
        const auto [stop, error] = std::from_chars(next, end, value);
        if (error != std::errc() || stop == next) return false;
        next = stop;
        return true;
    };
    // Text left after the last number, even one space, refuses the whole line.
    if (!field(identity.device) || !field(identity.inode) || !field(identity.size) || !field(identity.modifiedNs) ||
        !field(identity.contentHash) || next != end)
        return std::nullopt;
    return identity;
}

}  // namespace kstr::upi
