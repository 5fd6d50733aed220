#include "file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <vector>

namespace kstr::upi {
namespace {

// Dictionary files are a few hundred bytes; anything far larger is not one of ours.
constexpr std::uint64_t kLargestHashedFile = 1 << 20;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::int64_t ModifiedNs(const struct stat& status) {
    return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
}

std::optional<std::string> ReadAll(int fd, std::uint64_t size) {
    std::string contents(size, '\0');
    std::size_t done = 0;
    while (done < contents.size()) {
        const ssize_t got = ::read(fd, contents.data() + done, contents.size() - done);
        if (got <= 0) return std::nullopt;
        done += static_cast<std::size_t>(got);
    }
    return contents;
}

}  // namespace

// FNV-1a, 64 bits.
std::uint64_t ContentHash(std::string_view contents) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : contents) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) return std::nullopt;
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size > kLargestHashedFile) return std::nullopt;
    const auto contents = ReadAll(file.get(), size);
    if (!contents) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), size,
                        ModifiedNs(status), ContentHash(*contents)};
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
        const auto [stop, error] = std::from_chars(next, end, value);
        if (error != std::errc() || stop == next) return false;
        next = stop;
        return true;
    };
    if (!field(identity.device) || !field(identity.inode) || !field(identity.size) || !field(identity.modifiedNs) ||
        !field(identity.contentHash) || next != end)
        return std::nullopt;
    return identity;
}

}  // namespace kstr::upi
