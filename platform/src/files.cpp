// File handles: enough of CreateFileA for the library to open a file, learn its size and lock it.
#include <windows.h>

#include "errno_status.h"
#include "file_time.h"
#include "module_names.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <unordered_set>

namespace {

// The address of this object is the HANDLE a caller gets. It lives on the heap from FileTable::Add
// to FileTable::Remove, and the table owns it in between; -1 stands for no descriptor.
struct FileObject {
    int descriptor = -1;
};

// Handles we handed out; anything else given to CloseHandle or GetFileSize is refused.
class FileTable {
public:
    // Takes charge of an open descriptor: from here on it is reached through the handle, until
    // Remove gives it back.
    HANDLE Add(int descriptor) {
        auto* file = new FileObject{descriptor};
        std::lock_guard lock(mutex_);
        files_.insert(file);
        return file;
    }
    // Looks the pointer up by its value before reading through it, so null, INVALID_HANDLE_VALUE
    // or a handle already closed yields -1 without being dereferenced.
    int Descriptor(HANDLE handle) {
        std::lock_guard lock(mutex_);
        auto* file = static_cast<FileObject*>(handle);
        return files_.count(file) ? file->descriptor : -1;
    }
    // Ends the handle and gives its descriptor back for the caller to close. Erasing under the
    // lock decides a race: of two threads removing the same handle, one gets the descriptor and
    // the other -1.
    int Remove(HANDLE handle) {
        std::lock_guard lock(mutex_);
        auto* file = static_cast<FileObject*>(handle);
        if (!files_.erase(file)) return -1;
        int descriptor = file->descriptor;
        delete file;
        return descriptor;
    }

private:
    std::mutex mutex_;
    std::unordered_set<FileObject*> files_;
};

FileTable& Files() {
    static FileTable* table = new FileTable;  // outlives every static destructor
    return *table;
}

// Translates access and disposition into flags for open, or -1 for a disposition not listed.
// GENERIC_READ with GENERIC_WRITE and OPEN_ALWAYS, for example, gives O_CLOEXEC | O_RDWR |
// O_CREAT.
int OpenFlags(DWORD access, DWORD disposition) {
    int flags = O_CLOEXEC;
    bool reads = access & GENERIC_READ;
    bool writes = access & GENERIC_WRITE;
    // A request with neither access bit still opens for reading, so it needs read permission on
    // the file.
    flags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
    switch (disposition) {
    case CREATE_NEW: return flags | O_CREAT | O_EXCL;
    case CREATE_ALWAYS: return flags | O_CREAT | O_TRUNC;
    case OPEN_ALWAYS: return flags | O_CREAT;
    case OPEN_EXISTING: return flags;
    default: return -1;
    }
}

}  // namespace

HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
    (void)dwShareMode;
    (void)lpSecurityAttributes;
    (void)hTemplateFile;
    int flags = OpenFlags(dwDesiredAccess, dwCreationDisposition);
    const bool folders = dwFlagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS;
    // With O_NOFOLLOW, open fails when the last part of the path is a symbolic link; links among
    // the folders before it are still followed.
    if (flags != -1 && (dwFlagsAndAttributes & FILE_FLAG_OPEN_REPARSE_POINT)) flags |= O_NOFOLLOW;
    if (lpFileName == nullptr || flags == -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string path = talwin::LinuxFilePath(lpFileName);
    // The mode matters only when open creates the file, and the process's umask then takes bits
    // away from it.
    int descriptor = open(path.c_str(), flags, 0666);
    if (descriptor == -1) {
        talwin::SetLastErrorFromErrno(errno, path);
        return INVALID_HANDLE_VALUE;
    }
    // Win32 opens no folder as a file, and one only when asked to.
    struct stat status {};
    // Linux opens a folder for reading without complaint, hence the test. Asking the descriptor
    // rather than the path ties the answer to the very item opened. The descriptor is not in the
    // table yet, so it is closed directly here.
    if (!folders && fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        close(descriptor);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    return Files().Add(descriptor);
}

// Splits the 64-bit size in two: 5 GiB is 0x140000000, so the high part is 1 and 0x40000000 is
// returned.
DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    int descriptor = Files().Descriptor(hFile);
    struct stat status {};
    if (descriptor == -1) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    if (fstat(descriptor, &status) != 0) {
        talwin::SetLastErrorFromErrno(errno);
        return INVALID_FILE_SIZE;
    }
    auto size = static_cast<unsigned long long>(status.st_size);
    if (lpFileSizeHigh != nullptr) *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
    // A size whose low half is 0xFFFFFFFF returns the same value as INVALID_FILE_SIZE; the cleared
    // last error is what tells such a size from a failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL WINAPI FlushFileBuffers(HANDLE hFile) {
    int descriptor = Files().Descriptor(hFile);
    if (descriptor == -1) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Waits until the file's data has been handed to the storage device. fsync asks for no write
    // access, so a handle opened for reading is accepted too.
    if (fsync(descriptor) != 0) {
        talwin::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE hObject) {
    // The handle leaves the table before the descriptor is closed. The system may reuse a closed
    // number at once, and a handle still listed would then lead to some other file.
    int descriptor = Files().Remove(hObject);
    if (descriptor == -1) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    close(descriptor);
    return TRUE;
}

namespace {

// flock knows no byte ranges, so a range is accepted only if it starts at offset 0 and has both
// halves of its length at MAXDWORD. A lock on the first 100 bytes, low 100 and high 0, is refused
// with ERROR_NOT_SUPPORTED rather than widened to the file.
bool CoversTheWholeFile(DWORD low, DWORD high, const OVERLAPPED* overlapped) {
    return low == MAXDWORD && high == MAXDWORD && overlapped != nullptr && overlapped->Offset == 0 &&
           overlapped->OffsetHigh == 0;
}

// flock, not a POSIX record lock: a record lock belongs to the process and goes at the first
// close of the file by anyone in it, and the installer that these locks keep in turn opens and
// closes the same file in our process for every call. A flock belongs to this handle alone.
BOOL LockDescriptor(HANDLE hFile, int operation, DWORD low, DWORD high, const OVERLAPPED* overlapped) {
    int descriptor = Files().Descriptor(hFile);
    if (descriptor == -1) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!CoversTheWholeFile(low, high, overlapped)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    int result;
    // A signal can interrupt a flock that is waiting for its turn; the call is then repeated, so
    // callers don't see the interruption as a failure.
    do result = flock(descriptor, operation);
    while (result == -1 && errno == EINTR);
    if (result == -1) {
        // EWOULDBLOCK arises only with LOCK_NB, when another open of the file holds a conflicting
        // lock.
        if (errno == EWOULDBLOCK) SetLastError(ERROR_LOCK_VIOLATION);
        else talwin::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

}  // namespace

// Without LOCKFILE_FAIL_IMMEDIATELY the call blocks until the lock is granted; of the OVERLAPPED
// only the offsets are read. Locking again through the same handle converts the lock it has,
// shared to exclusive or back, so locks do not add up and one unlock releases them.
BOOL WINAPI LockFileEx(HANDLE hFile, DWORD dwFlags, DWORD dwReserved, DWORD nNumberOfBytesToLockLow,
                       DWORD nNumberOfBytesToLockHigh, LPOVERLAPPED lpOverlapped) {
    (void)dwReserved;
    int operation = (dwFlags & LOCKFILE_EXCLUSIVE_LOCK) ? LOCK_EX : LOCK_SH;
    if (dwFlags & LOCKFILE_FAIL_IMMEDIATELY) operation |= LOCK_NB;
    return LockDescriptor(hFile, operation, nNumberOfBytesToLockLow, nNumberOfBytesToLockHigh, lpOverlapped);
}

// The range must again be the whole file. Unlocking a handle that holds no lock succeeds, as flock
// does.
BOOL WINAPI UnlockFileEx(HANDLE hFile, DWORD dwReserved, DWORD nNumberOfBytesToUnlockLow,
                         DWORD nNumberOfBytesToUnlockHigh, LPOVERLAPPED lpOverlapped) {
    (void)dwReserved;
    return LockDescriptor(hFile, LOCK_UN, nNumberOfBytesToUnlockLow, nNumberOfBytesToUnlockHigh, lpOverlapped);
}

// Works on the text alone: the file need not exist and symbolic links are not resolved. If the
// converted path is "sub/../x.ini" and the current folder is /work, the result is "/work/x.ini",
// the return value 11 and the file part "x.ini" at offset 6.
DWORD WINAPI GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart) {
    if (lpFileName == nullptr || lpFileName[0] == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::error_code error;
    std::filesystem::path path(talwin::LinuxFilePath(lpFileName));
    if (path.is_relative()) path = std::filesystem::current_path(error) / path;
    const std::string full = path.lexically_normal().string();
    // When the text does not fit, the result counts the NUL, 12 in that example, and nothing is
    // written; on success it leaves the NUL out. Callers detect a short buffer by a result larger
    // than the length they gave.
    if (full.size() + 1 > nBufferLength || lpBuffer == nullptr) return static_cast<DWORD>(full.size() + 1);
    std::memcpy(lpBuffer, full.c_str(), full.size() + 1);
    if (lpFilePart != nullptr) {
        // A path that ends in a slash names a folder and has no file part, so the pointer becomes
        // null.
        const auto slash = full.rfind('/');
        *lpFilePart = slash + 1 < full.size() ? lpBuffer + slash + 1 : nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(full.size());
}

BOOL WINAPI GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION lpFileInformation) {
    int descriptor = Files().Descriptor(hFile);
    struct stat status {};
    // The handle is judged first: if both arguments are bad, the error is ERROR_INVALID_HANDLE.
    if (descriptor == -1 || lpFileInformation == nullptr) {
        SetLastError(descriptor == -1 ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (fstat(descriptor, &status) != 0) {
        talwin::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    auto size = static_cast<unsigned long long>(status.st_size);
    auto index = static_cast<unsigned long long>(status.st_ino);
    // Device and inode number together identify a file, so two handles to one file report the same
    // serial and index, even through different hard links. A device number of 0x100000802 would
    // fold to 0x802 ^ 1 = 0x803.
    auto volume = static_cast<unsigned long long>(status.st_dev);
    BY_HANDLE_FILE_INFORMATION info;
    std::memset(&info, 0, sizeof info);
    info.dwFileAttributes = S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    // st_ctim is the time of the last change to the inode, so this value moves when the contents,
    // the mode or the number of links change.
    info.ftCreationTime = talwin::ToFileTime(status.st_ctim);
    info.ftLastAccessTime = talwin::ToFileTime(status.st_atim);
    info.ftLastWriteTime = talwin::ToFileTime(status.st_mtim);
    // A device number wider than 32 bits folds into the serial; the file index keeps all 64.
    info.dwVolumeSerialNumber = static_cast<DWORD>(volume ^ (volume >> 32));
    info.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    info.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    info.nNumberOfLinks = static_cast<DWORD>(status.st_nlink);
    info.nFileIndexHigh = static_cast<DWORD>(index >> 32);
    info.nFileIndexLow = static_cast<DWORD>(index & 0xFFFFFFFFu);
    *lpFileInformation = info;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

DWORD WINAPI GetFinalPathNameByHandleA(HANDLE hFile, LPSTR lpszFilePath, DWORD cchFilePath, DWORD dwFlags) {
    (void)dwFlags;
    int descriptor = Files().Descriptor(hFile);
    if (descriptor == -1) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    std::error_code error;
    // The kernel shows each open descriptor as a link in this folder, which names the opened file
    // with symbolic links already resolved. The error_code overload reports a failure through
    // error instead of throwing.
    const std::string path =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(descriptor), error).string();
    // Something without a path in the file system reads as text such as "pipe:[123]", which has no
    // leading slash. No errno goes with that case, so it gets a fixed code.
    if (error || path.empty() || path[0] != '/') {
        SetLastError(error ? talwin::Win32ErrorFromErrno(error.value()) : ERROR_NOT_SUPPORTED);
        return 0;
    }
    // As Win32: the length without the NUL when it fits, else the room it needs.
    if (lpszFilePath == nullptr || path.size() + 1 > cchFilePath) return static_cast<DWORD>(path.size() + 1);
    std::memcpy(lpszFilePath, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}
