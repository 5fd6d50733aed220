// Watching which files a piece of work opens, with inotify. Opens are reported in the order the
// kernel saw them, before the open call returns, so once the work is done every open it made is
// already waiting to be read.
#include <talwin/file_opens.h>

#include "watched_file.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string.h>
#include <filesystem>

namespace talwin {
namespace {

class InotifyHandle {
public:
    InotifyHandle() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~InotifyHandle() {
        if (fd_ >= 0) close(fd_);
    }
    InotifyHandle(const InotifyHandle&) = delete;
    InotifyHandle& operator=(const InotifyHandle&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// A file is watched through the folder it lies in, after every link, for its name: an open of
// the file counts even when another process has just put a new file in its place (a rename),
// which a watch on the file itself would miss.
struct Watch {
    int descriptor = -1;
    std::string name;
    int file = -1;
};

bool AddWatches(int inotify, std::span<const std::string> files, std::vector<Watch>& watches) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::optional<std::filesystem::path> path = WatchedFile(files[i]);
        if (!path) return false;
        const std::filesystem::path folder = path->parent_path();
        Watch watch;
        watch.file = static_cast<int>(i);
        watch.name = path->filename().string();
        watch.descriptor = inotify_add_watch(inotify, folder.c_str(), IN_OPEN | IN_CREATE | IN_ONLYDIR);
        if (watch.descriptor < 0) return false;
        watches.push_back(std::move(watch));
    }
    return true;
}

void NoteOpened(std::vector<int>& opened, int file) {
    if (std::find(opened.begin(), opened.end(), file) == opened.end()) opened.push_back(file);
}

// Files of one folder share its watch; the event's name tells which was opened.
void NoteEvent(const inotify_event& event, const std::vector<Watch>& watches, std::vector<int>& opened) {
    if (event.len == 0) return;
    const std::string name(event.name, strnlen(event.name, event.len));
    for (const Watch& watch : watches)
        if (watch.descriptor == event.wd && watch.name == name) NoteOpened(opened, watch.file);
}

bool ReadEvents(int inotify, const std::vector<Watch>& watches, std::vector<int>& opened) {
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        ssize_t length = read(inotify, buffer, sizeof(buffer));
        if (length < 0) return errno == EAGAIN;
        if (length == 0) return true;
        // The kernel pads each event so that the next one is aligned as the first.
        for (ssize_t offset = 0; offset + static_cast<ssize_t>(sizeof(inotify_event)) <= length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            const ssize_t size = static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (offset + size > length) break;
            if (event->mask & IN_Q_OVERFLOW) return false;
            if (event->mask & (IN_OPEN | IN_CREATE)) NoteEvent(*event, watches, opened);
            offset += size;
        }
    }
}

}  // namespace

std::optional<std::vector<int>> FilesOpenedDuring(std::span<const std::string> files,
                                                  const std::function<void()>& work) {
    InotifyHandle inotify;
    if (inotify.fd() < 0) return std::nullopt;
    std::vector<Watch> watches;
    if (!AddWatches(inotify.fd(), files, watches)) return std::nullopt;
    work();
    std::vector<int> opened;
    if (!ReadEvents(inotify.fd(), watches, opened)) return std::nullopt;
    return opened;
}

}  // namespace talwin
