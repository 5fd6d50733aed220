#include "data_folder.h"

#include "settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace kstr::engine {
namespace {

constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kPrivateFile = 0600;

// Makes the missing folders of `folder`, each private to the user.
bool MakeFolders(const std::filesystem::path& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0) return S_ISDIR(status.st_mode);
    if (errno != ENOENT) return false;
    const auto parent = folder.parent_path();
    // Parents come first: with only /home/u present, /home/u/a/b makes a, then b. A path that is
    // its own parent, such as the root, ends the recursion.
    if (!parent.empty() && parent != folder && !MakeFolders(parent)) return false;
    // EEXIST means that the name appeared since the stat; TryPrepareDataFolder checks afterwards
    // that it is a folder.
    return ::mkdir(folder.c_str(), kPrivateFolder) == 0 || errno == EEXIST;
}

class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() {
        if (descriptor_ != -1) ::close(descriptor_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return descriptor_; }
    int release() { return std::exchange(descriptor_, -1); }

private:
    int descriptor_;
};

// A write may take only part of the text, so the loop goes on with the rest; on false, a part may
// already be in the file.
bool WriteAll(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(descriptor, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

int LockedDescriptor(int descriptor) {
    while (::flock(descriptor, LOCK_EX) == -1) {
        if (errno != EINTR) return -1;
    }
    return descriptor;
}

// The log file open for appending and locked, the one that is at its name now (another process
// may have set the previous one aside while this one waited for the lock), and its status.
int OpenLockedLog(const std::filesystem::path& file, struct stat& opened) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        Descriptor log(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kPrivateFile));
        if (log.get() == -1 || LockedDescriptor(log.get()) == -1) return -1;
        struct stat named {};
        if (::fstat(log.get(), &opened) != 0) return -1;
        // If another process renamed the log to .1 during the wait, the lock is on the old inode,
        // which no longer matches the name; the next attempt opens the file now there.
        if (::lstat(file.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            return log.release();
    }
    return -1;
}

}  // namespace

std::uint16_t TryPrepareDataFolder(std::filesystem::path& folder) {
    const std::string setting = kstr::DataDir();
    if (setting.empty()) return kNoDataFolder;
    folder = std::filesystem::path(setting);
    // "folder/" would follow a link that "folder" names.
    while (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
    if (!MakeFolders(folder)) return kDataFolderUnusable;
    // The folder itself, never a link to one: the kernel's protection of links in shared folders
    // is not on everywhere, and a link would lead the engine's writes into a folder of another's
    // choosing.
    Descriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (opened.get() == -1 || ::fstat(opened.get(), &status) != 0 || !S_ISDIR(status.st_mode))
        return kDataFolderUnusable;
    // A folder that another user made (or could have made, for us to write into) is not ours, nor
    // one that others may write into.
    if (status.st_uid != ::geteuid() || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) return kDataFolderUnusable;
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return kDataFolderUnusable;
    return 0;
}

std::filesystem::path PrepareDataFolder() {
    std::filesystem::path folder;
    if (const auto status = TryPrepareDataFolder(folder); status != 0) throw DataFolderError(status);
    return folder;
}

std::optional<std::string> ReadFolderFile(const std::filesystem::path& file) {
    Descriptor in(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (in.get() == -1) return std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(in.get(), buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::nullopt;
        if (count == 0) return text;
        text.append(buffer, static_cast<std::size_t>(count));
    }
}

namespace {

// The text goes to a fresh temporary file beside `file`, with these permissions (and owner and
// group, when given), on disk before it takes the file's name.
bool ReplaceWhole(const std::filesystem::path& file, std::string_view text, mode_t permissions, const struct stat* owner) {
    std::string temporary = file.string() + ".XXXXXX";
    Descriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (out.get() == -1) return false;
    bool written = (owner == nullptr || ::fchown(out.get(), owner->st_uid, owner->st_gid) == 0) &&
                   ::fchmod(out.get(), permissions) == 0 && WriteAll(out.get(), text) && ::fsync(out.get()) == 0;
    written = ::close(out.release()) == 0 && written;
    if (written && ::rename(temporary.c_str(), file.c_str()) == 0) return true;
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    return false;
}

}  // namespace

bool ReplaceFolderFile(const std::filesystem::path& file, std::string_view text) {
    return ReplaceWhole(file, text, kPrivateFile, nullptr);
}

bool ReplaceSharedFile(const std::filesystem::path& file, std::string_view text) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    // The owner is given only where it is not this process's own: a user who may write the file
    // but not give it away gets a refusal, not a file that changed hands.
    const bool sameOwner = status.st_uid == ::geteuid() && status.st_gid == ::getegid();
    return ReplaceWhole(file, text, status.st_mode & 07777, sameOwner ? nullptr : &status);
}

bool AppendToBoundedFile(const std::filesystem::path& file, std::string_view text, std::uintmax_t limit) {
    struct stat status {};
    Descriptor log(OpenLockedLog(file, status));
    if (log.get() == -1) return false;
    // With a limit of 1000, a log of 900 bytes is set aside for a text of 200; an empty log takes
    // even a text beyond the limit.
    if (status.st_size > 0 && static_cast<std::uintmax_t>(status.st_size) + text.size() > limit) {
        // Set aside under the lock of the old file; waiting writers find the new one by name.
        const std::string older = file.string() + ".1";
        if (::rename(file.c_str(), older.c_str()) != 0) return false;
        struct stat freshStatus {};
        Descriptor fresh(OpenLockedLog(file, freshStatus));
        if (fresh.get() == -1) return false;
        return WriteAll(fresh.get(), text);
    }
    return WriteAll(log.get(), text);
}

FolderLock::FolderLock(const std::filesystem::path& folder) {
    // The folder itself is locked, without a lock file; on failure handle_ stays kNoHandle and
    // held() is false.
    Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() != -1 && LockedDescriptor(directory.get()) != -1) handle_ = directory.release();
}

FolderLock::~FolderLock() {
    if (handle_ != kNoHandle) ::close(static_cast<int>(handle_));
}

}  // namespace kstr::engine
