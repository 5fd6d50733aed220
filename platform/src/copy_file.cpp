// Copying and deleting files by their Windows names.
#include <windows.h>

#include "errno_status.h"
#include "module_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

// Owns one file descriptor and closes it at scope exit, so the early returns in CopyFileA leave
// nothing open. A negative value means no open file. Copying is deleted because two owners would
// close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Leaves -1 behind so that the destructor does not close again; CopyFileA uses this to close
    // the target itself and see the result.
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// A write may take fewer bytes than asked: if 4096 of 65536 are taken, the loop goes on with the
// remaining 61440. On false, errno still holds the reason, which CopyBytes returns.
bool WriteAll(int fd, const char* data, ssize_t length) {
    while (length > 0) {
        ssize_t written = write(fd, data, static_cast<size_t>(length));
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        length -= written;
    }
    return true;
}

// 0, or the errno of the first failure.
int CopyBytes(int from, int to) {
    char buffer[65536];
    for (;;) {
        ssize_t length = read(from, buffer, sizeof buffer);
        if (length < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (length == 0) return 0;
        if (!WriteAll(to, buffer, length)) return errno;
    }
}

}  // namespace

BOOL WINAPI CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
    if (lpExistingFileName == nullptr || lpNewFileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string from = talwin::LinuxFilePath(lpExistingFileName);
    const std::string to = talwin::LinuxFilePath(lpNewFileName);
    Descriptor source(open(from.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (source.get() < 0 || fstat(source.get(), &status) != 0) {
        talwin::SetLastErrorFromErrno(errno, from);
        return FALSE;
    }
    // Opening a folder for reading succeeds, so it is refused here, before the target is created
    // or truncated.
    if (!S_ISREG(status.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The copy is made with no rights for others, and given the original's once it is whole.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (bFailIfExists ? O_EXCL : O_TRUNC);
    Descriptor target(open(to.c_str(), flags, 0600));
    if (target.get() < 0) {
        // The shared translation would turn EEXIST into kErrorFileExists (80), so this case is
        // answered separately.
        if (errno == EEXIST) SetLastError(ERROR_ALREADY_EXISTS);
        else talwin::SetLastErrorFromErrno(errno, to);
        return FALSE;
    }
    int failure = CopyBytes(source.get(), target.get());
    if (failure == 0 && fchown(target.get(), status.st_uid, status.st_gid) != 0 && errno != EPERM) failure = errno;
    // Rights follow the owner because changing the owner can clear the set-user-ID and
    // set-group-ID bits. The mask keeps those, the sticky bit and the permissions, and drops the
    // file type.
    if (failure == 0 && fchmod(target.get(), status.st_mode & 07777) != 0) failure = errno;
    // A full disk shows in a write or, at the latest, in the close (a caller that needs the
    // copy on disk flushes it: a flush costs milliseconds).
    if (failure == 0 && close(target.release()) != 0) failure = errno;
    if (failure != 0) {
        unlink(to.c_str());
        // The error comes from the saved value, since unlink may have changed errno.
        talwin::SetLastErrorFromErrno(failure, to);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR lpFileName) {
    if (lpFileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string path = talwin::LinuxFilePath(lpFileName);
    struct stat status {};
    // lstat does not follow links, so a link to a folder passes this test and the link itself is
    // removed. If lstat fails, unlink runs anyway and its errno is reported.
    if (lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlink(path.c_str()) != 0) {
        talwin::SetLastErrorFromErrno(errno, path);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
