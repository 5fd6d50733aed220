// The data folder on Windows: by default under the user's own local application data, whose
// access list keeps it private to the user, as every folder made inside it inherits. Files are
// opened with the name itself, never through a reparse point (a link), and replaced through a
// fresh temporary file and a rename.
#include "data_folder.h"

#include "settings.h"
#include "system_files.h"

#include <windows.h>

#include <atomic>
#include <random>
#include <system_error>

namespace kstr::engine {
namespace {

// What the shared state of a folder is locked by: a file of its own in the folder.
constexpr wchar_t kLockFileName[] = L".folder.lock";

class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~Handle() {
        if (valid()) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE release() {
        HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle;
    }

private:
    HANDLE handle_;
};

bool IsPlainFolder(const std::filesystem::path& folder) {
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

bool LockWhole(HANDLE file) {
    OVERLAPPED whole{};
    return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) != 0;
}

bool WriteAll(HANDLE file, std::string_view text) {
    while (!text.empty()) {
        const DWORD chunk = text.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(text.size());
        DWORD written = 0;
        if (!WriteFile(file, text.data(), chunk, &written, nullptr) || written == 0) return false;
        text.remove_prefix(written);
    }
    return true;
}

bool SameFile(HANDLE file, const std::filesystem::path& name) {
    BY_HANDLE_FILE_INFORMATION opened{};
    const auto named = StatusOfName(name);
    if (!named || !GetFileInformationByHandle(file, &opened)) return false;
    const std::uint64_t index = (static_cast<std::uint64_t>(opened.nFileIndexHigh) << 32) | opened.nFileIndexLow;
    return named->device == opened.dwVolumeSerialNumber && named->inode == index;
}

// The log file open for appending and locked, the one at its name now (another process may have
// set the previous one aside while this one waited for the lock); never a reparse point.
HANDLE OpenLockedLog(const std::filesystem::path& file) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        Handle log(CreateFileW(file.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!log.valid()) return INVALID_HANDLE_VALUE;
        BY_HANDLE_FILE_INFORMATION information{};
        if (!GetFileInformationByHandle(log.get(), &information) ||
            (information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0)
            return INVALID_HANDLE_VALUE;
        if (!LockWhole(log.get())) return INVALID_HANDLE_VALUE;
        if (SameFile(log.get(), file)) return log.release();
    }
    return INVALID_HANDLE_VALUE;
}

std::wstring UniqueSuffix() {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    return L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++) + L"-" +
           std::to_wstring(random()) + L".tmp";
}

}  // namespace

std::uint16_t TryPrepareDataFolder(std::filesystem::path& folder) {
    const std::string setting = kstr::DataDir();
    if (setting.empty()) return kNoDataFolder;
    folder = std::filesystem::path(setting);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!IsPlainFolder(folder)) return kDataFolderUnusable;
    return 0;
}

std::filesystem::path PrepareDataFolder() {
    std::filesystem::path folder;
    if (const auto status = TryPrepareDataFolder(folder); status != 0) throw DataFolderError(status);
    return folder;
}

std::optional<std::string> ReadFolderFile(const std::filesystem::path& file) {
    auto read = ReadRegularFile(file, UINT64_MAX);
    if (!read) return std::nullopt;
    return std::move(read->second);
}

bool ReplaceFolderFile(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::path temporary = file;
    temporary += UniqueSuffix();
    if (!WriteNewFile(temporary, text)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    if (MoveFileExW(temporary.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    DeleteFileW(temporary.c_str());
    return false;
}

bool AppendToBoundedFile(const std::filesystem::path& file, std::string_view text, std::uintmax_t limit) {
    Handle log(OpenLockedLog(file));
    if (!log.valid()) return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(log.get(), &size)) return false;
    if (size.QuadPart > 0 && static_cast<std::uintmax_t>(size.QuadPart) + text.size() > limit) {
        // Set aside under the lock of the old file; waiting writers find the new one by name.
        std::filesystem::path older = file;
        older += L".1";
        if (!MoveFileExW(file.c_str(), older.c_str(), MOVEFILE_REPLACE_EXISTING)) return false;
        Handle fresh(OpenLockedLog(file));
        if (!fresh.valid()) return false;
        return WriteAll(fresh.get(), text);
    }
    return WriteAll(log.get(), text);
}

FolderLock::FolderLock(const std::filesystem::path& folder) {
    const std::filesystem::path lockFile = folder / kLockFileName;
    Handle file(CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file.valid() && LockWhole(file.get())) handle_ = reinterpret_cast<std::intptr_t>(file.release());
}

FolderLock::~FolderLock() {
    // Closing the handle releases its lock.
    if (handle_ != kNoHandle) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace kstr::engine
