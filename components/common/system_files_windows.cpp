/*
 * Does the file, clock, random, module and process work through Win32 calls. Looking up, reading
 * and writing a file all take its status from an open handle by one function, so the three give
 * comparable results. File times and the system clock pass through the same conversion to
 * nanoseconds since 1970. A failed file call comes back as an empty optional, false or null.
 */
#include "system_files.h"

#include <windows.h>

#include <io.h>

#include <chrono>
#include <random>
#include <cstdlib>
#include <ctime>

namespace kstr::engine {
namespace {

// 100-nanosecond ticks between 1601, where FILETIME begins, and 1970.
constexpr std::int64_t kTicksTo1970 = 116'444'736'000'000'000;

// Owns one file handle. The empty value is INVALID_HANDLE_VALUE, not null, because that is what
// CreateFileW returns on failure.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool Close() {
        const bool closed = !valid() || CloseHandle(handle_) != 0;
        // Cleared whatever CloseHandle answered, so the destructor does not close it a second
        // time.
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

// A tick is 100 ns: 10 ticks past the start of 1970 give 1000. Earlier times come out negative.
std::int64_t Nanoseconds(std::int64_t ticks) { return (ticks - kTicksTo1970) * 100; }

std::int64_t Nanoseconds(const FILETIME& time) {
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 0 make 4'294'967'296 ticks.
    return Nanoseconds(static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                                 time.dwLowDateTime));
}

// The name itself, a link (a reparse point) not followed, for its attributes only.
HANDLE OpenName(const std::filesystem::path& path, DWORD access) {
    // Sharing everything lets others read, write, rename or delete the file while it is open here.
    // FILE_FLAG_BACKUP_SEMANTICS is what allows a folder to be opened at all.
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::optional<FileStatus> StatusOfHandle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information)) return std::nullopt;
    FileStatus status;
    status.device = information.dwVolumeSerialNumber;
    // The file index identifies a file only together with its volume, so device and inode must be
    // compared as a pair.
    status.inode = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    status.size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    status.modifiedNs = Nanoseconds(information.ftLastWriteTime);
    FILE_BASIC_INFO basic{};
    // The change time also moves when only attributes change. Where it cannot be had, the last
    // write time takes its place.
    status.changedNs = GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)
                           ? Nanoseconds(basic.ChangeTime.QuadPart)
                           : status.modifiedNs;
    constexpr DWORD kNotRegular = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    // Folders, links and devices are ruled out by attribute; the handle type rules out pipes and
    // consoles.
    status.regular = (information.dwFileAttributes & kNotRegular) == 0 && GetFileType(handle) == FILE_TYPE_DISK;
    return status;
}

bool WriteAll(HANDLE handle, std::string_view contents) {
    while (!contents.empty()) {
        // WriteFile counts in 32 bits, so long contents go in pieces of at most 256 MiB: 600 MiB
        // is offered as 256, 256 and 88.
        const DWORD chunk = contents.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(contents.size());
        DWORD written = 0;
        // A success that wrote nothing counts as a failure, or the loop would never end.
        if (!WriteFile(handle, contents.data(), chunk, &written, nullptr) || written == 0) return false;
        contents.remove_prefix(written);
    }
    return true;
}

}  // namespace

std::optional<FileStatus> StatusOfName(const std::filesystem::path& path) {
    // Asking for attributes alone needs no right to read the contents.
    Handle name(OpenName(path, FILE_READ_ATTRIBUTES));
    if (!name.valid()) return std::nullopt;
    return StatusOfHandle(name.get());
}

std::optional<std::pair<FileStatus, std::string>> ReadRegularFile(const std::filesystem::path& path,
                                                                  std::uint64_t limit) {
    Handle file(OpenName(path, GENERIC_READ));
    if (!file.valid()) return std::nullopt;
    const auto status = StatusOfHandle(file.get());
    // A link or a folder can be opened by OpenName, so it is turned away here. The limit is
    // checked before the buffer is allocated.
    if (!status || !status->regular || status->size > limit) return std::nullopt;
    std::string contents(status->size, '\0');
    std::size_t done = 0;
    while (done < contents.size()) {
        DWORD got = 0;
        // Zero bytes before the recorded size means the file shrank, and the partial text is
        // dropped.
        if (!ReadFile(file.get(), contents.data() + done, static_cast<DWORD>(contents.size() - done), &got, nullptr) ||
            got == 0)
            return std::nullopt;
        done += got;
    }
    return std::pair{*status, std::move(contents)};
}

std::optional<FileStatus> WriteNewFile(const std::filesystem::path& path, std::string_view contents) {
    // CREATE_NEW fails on any name that exists, a link's included.
    Handle file(CreateFileW(path.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return std::nullopt;
    if (!WriteAll(file.get(), contents) || !FlushFileBuffers(file.get())) return std::nullopt;
    // Taken after the flush, so that it covers the written contents, and before the close, while
    // the handle is still valid. It may be empty, and is then returned so.
    const auto status = StatusOfHandle(file.get());
    if (!file.Close()) return std::nullopt;
    return status;
}

// The file system's journal keeps a folder's entries: there is nothing to flush by hand.
void FlushFolder(const std::filesystem::path&) {}

std::FILE* OpenStream(const std::filesystem::path& path, const char* mode) {
    std::wstring wideMode;
    // Widening character by character is enough because stream modes are plain ASCII.
    for (const char* c = mode; *c != '\0'; ++c) wideMode += static_cast<wchar_t>(*c);
    return _wfopen(path.c_str(), wideMode.c_str());
}

// fflush empties the stream's buffer into the descriptor first; _commit then writes the
// descriptor's data to disk.
bool FlushStreamToDisk(std::FILE* stream) { return std::fflush(stream) == 0 && _commit(_fileno(stream)) == 0; }

std::string Utf8Path(const std::filesystem::path& path) {
    // path.string() would use the narrow code page here, so the text goes through u8string, whose
    // bytes are copied unchanged.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::uint64_t ProcessId() { return GetCurrentProcessId(); }

std::int64_t NowNs() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return Nanoseconds(now);
}

std::uint64_t RandomBits() {
    try {
        std::random_device random;
        // Each draw gives 32 bits. The first fills the high half and the second the low half,
        // which the shift left at zero.
        return (std::uint64_t{random()} << 32) ^ random();
    } catch (...) {
        return static_cast<std::uint64_t>(NowNs());
    }
}

std::tm LocalTime(std::time_t seconds, long& offsetSeconds) {
    std::tm local{};
    localtime_s(&local, &seconds);
    // The local time read as if it were UTC is ahead of the time itself by the offset.
    std::tm asUtc = local;
    // One hour ahead of UTC, seconds 0 reads as 01:00 local, which _mkgmtime turns into 3600, and
    // 3600 - 0 is the offset. The copy is used because _mkgmtime may rewrite its argument.
    offsetSeconds = static_cast<long>(_mkgmtime(&asUtc) - seconds);
    return local;
}

void* LoadedModule(const std::filesystem::path& path) {
    HMODULE module = nullptr;
    // The flag leaves the module's reference count alone, so there is nothing to release, and the
    // result does not keep the module loaded.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, path.c_str(), &module)) return nullptr;
    return reinterpret_cast<void*>(module);
}

void KillThisProcess() {
    // Ends the process without running exit handlers, with the same code as the fallback below.
    TerminateProcess(GetCurrentProcess(), 137);
    std::_Exit(137);
}

}  // namespace kstr::engine
