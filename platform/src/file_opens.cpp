// Watching which files a piece of work opens, with inotify. Opens are reported in the order the
// kernel saw them, before the open call returns, so once the work is done every open it made is
// already waiting to be read.
#include <talwin/file_opens.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string.h>
#include <filesystem>
#include <system_error>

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

// What a watch stands for: a file that exists (watched itself, through any link), or a missing
// one, watched through its folder for its name.
struct Watch {
    int descriptor = -1;
    std::string missingName;
    int file = -1;
};

bool AddWatches(int inotify, std::span<const std::string> files, std::vector<Watch>& watches) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::error_code error;
        const std::filesystem::path path(files[i]);
        Watch watch;
        watch.file = static_cast<int>(i);
        if (std::filesystem::exists(path, error)) {
            watch.descriptor = inotify_add_watch(inotify, path.c_str(), IN_OPEN);
        } else {
            std::filesystem::path folder = path.parent_path();
            if (folder.empty()) folder = ".";
            watch.descriptor = inotify_add_watch(inotify, folder.c_str(), IN_OPEN | IN_CREATE | IN_ONLYDIR);
            watch.missingName = path.filename().string();
        }
        if (watch.descriptor < 0) return false;
        watches.push_back(std::move(watch));
    }
    return true;
}

void NoteOpened(std::vector<int>& opened, int file) {
    if (std::find(opened.begin(), opened.end(), file) == opened.end()) opened.push_back(file);
}

// Two names of one file share one watch: an open of it is an open of each.
void NoteEvent(const inotify_event& event, const std::vector<Watch>& watches, std::vector<int>& opened) {
    for (const Watch& watch : watches) {
        if (watch.descriptor != event.wd) continue;
        if (watch.missingName.empty()) {
            NoteOpened(opened, watch.file);
        } else if (event.len > 0 && watch.missingName == std::string(event.name, strnlen(event.name, event.len))) {
            NoteOpened(opened, watch.file);
        }
    }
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
