/*
 * Wraps POSIX calls for files, clock, random bits, loaded modules and process exit. Reading and
 * writing open a name once and take the status from that same descriptor, so status and contents
 * describe one file even if the name is replaced meanwhile. A failed file call comes back as an
 * empty optional, false or null, and the descriptor is closed on each return path.
 */
#include "system_files.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace kstr::engine {
namespace {

// Owns one descriptor. A copy would close the same number twice, perhaps after it was reused, so
// copying is deleted. A negative value means none, which lets a failed open be wrapped directly.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return descriptor_; }
    bool Close() {
        const bool closed = descriptor_ < 0 || ::close(descriptor_) == 0;
        // Reset even when close fails, so that the destructor does not close the number again.
        descriptor_ = -1;
        return closed;
    }

private:
    int descriptor_;
};

std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileStatus StatusOf(const struct stat& status) {
    return FileStatus{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                      static_cast<std::uint64_t>(status.st_size), Nanoseconds(status.st_mtim),
                      Nanoseconds(status.st_ctim),     S_ISREG(status.st_mode)};
}

bool WriteAll(int descriptor, std::string_view contents) {
    while (!contents.empty()) {
        // The kernel may take fewer bytes than offered; the loop drops what was taken and offers
        // the rest. Empty contents succeed without a write.
        const ssize_t written = ::write(descriptor, contents.data(), contents.size());
        if (written <= 0) return false;
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::optional<FileStatus> StatusOfName(const std::filesystem::path& path) {
    struct stat status {};
    // A link is described itself, not its target, so its status says it is not regular.
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    return StatusOf(status);
}

std::optional<std::pair<FileStatus, std::string>> ReadRegularFile(const std::filesystem::path& path,
                                                                  std::uint64_t limit) {
    // O_NOFOLLOW refuses a link as the last part of the path. O_NONBLOCK keeps the opening of a
    // FIFO from waiting for a writer before the type check below can reject it.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) return std::nullopt;
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(status.st_size);
    // Checked before the buffer is allocated, so the limit also bounds the memory used.
    if (size > limit) return std::nullopt;
    std::string contents(size, '\0');
    std::size_t done = 0;
    while (done < contents.size()) {
        const ssize_t got = ::read(file.get(), contents.data() + done, contents.size() - done);
        // End of file before the recorded size means the file shrank; a partial text is not
        // returned.
        if (got <= 0) return std::nullopt;
        done += static_cast<std::size_t>(got);
    }
    return std::pair{StatusOf(status), std::move(contents)};
}

std::optional<FileStatus> WriteNewFile(const std::filesystem::path& path, std::string_view contents) {
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (file.get() < 0) return std::nullopt;
    struct stat status {};
    // The status is taken after the contents are written and flushed, so its size and times
    // include them, and before the close, which ends the descriptor's use. A failing close fails
    // the whole write.
    if (!WriteAll(file.get(), contents) || ::fsync(file.get()) != 0 || ::fstat(file.get(), &status) != 0 ||
        !file.Close())
        return std::nullopt;
    return StatusOf(status);
}

void FlushFolder(const std::filesystem::path& folder) {
    Descriptor handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Makes new or renamed entries of the folder durable, which flushing the file alone need not
    // do. A failure is not reported.
    if (handle.get() >= 0) ::fsync(handle.get());
}

std::FILE* OpenStream(const std::filesystem::path& path, const char* mode) { return std::fopen(path.c_str(), mode); }

// The order matters: fflush hands the stream's buffer to the kernel, and only then can fsync put
// it on disk.
bool FlushStreamToDisk(std::FILE* stream) { return std::fflush(stream) == 0 && ::fsync(::fileno(stream)) == 0; }

std::string Utf8Path(const std::filesystem::path& path) { return path.string(); }

std::uint64_t ProcessId() { return static_cast<std::uint64_t>(::getpid()); }

std::int64_t NowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

std::uint64_t RandomBits() {
    std::uint64_t bits = 0;
    // Asked of the kernel directly: the C++ library's random_device probes the processor first,
    // which costs a virtual machine far more than the bits themselves.
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits)) return bits;
    // Without blocking, the request can fail while the kernel's pool is not yet ready; the clock
    // then supplies the value.
    return static_cast<std::uint64_t>(NowNs());
}

std::tm LocalTime(std::time_t seconds, long& offsetSeconds) {
    std::tm local{};
    ::localtime_r(&seconds, &local);
    // Seconds east of UTC: 3600 for one hour ahead.
    offsetSeconds = local.tm_gmtoff;
    return local;
}

void* LoadedModule(const std::filesystem::path& path) {
    // RTLD_NOLOAD finds a module only if it is already loaded, but still adds a reference. The
    // dlclose gives that back, so the caller gets a pointer to compare, not one to release.
    void* loaded = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (loaded != nullptr) ::dlclose(loaded);
    return loaded;
}

void KillThisProcess() {
    ::raise(SIGKILL);
    // Reached only if the signal did not end the process. 137 is 128 + 9, the status a shell
    // reports for SIGKILL.
    std::_Exit(137);
}

}  // namespace kstr::engine
