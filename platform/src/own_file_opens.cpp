// Watching which files this process opens, with fanotify. A group that reports file handles
// needs no privilege (Linux 5.13 on); each event carries the process that caused it, which for
// a listener without privilege is known only when it is the listener's own process (others come
// as 0) and for a privileged one always: opens whose process is not this one are left out either
// way. As with inotify, the kernel queues an event before the open returns.
#include <talwin/file_opens.h>

#include "watched_file.h"

#include <fcntl.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <span>
#include <vector>

namespace talwin {
namespace {

// One group a file, marking the folder it lies in (after every link) for the opens and creations
// of its entries: the event's name tells the file, and an open counts even when another process
// has just put a new file in its place, which a mark on the file itself would miss. A group of
// its own spares comparing folder handles when two files share a folder.
//
// The groups live as long as the process: the kernel makes the closing of a group wait until
// every listener of the system is out of its marks, tens of milliseconds, which a request would
// pay at each look. Between looks a group holds no mark. A child made by fork shares its
// parent's groups, and so their events: it makes groups of its own.
struct Watch {
    int group = -1;
    std::string name;
};

class GroupPool {
public:
    GroupPool() = default;
    GroupPool(const GroupPool&) = delete;
    GroupPool& operator=(const GroupPool&) = delete;
    ~GroupPool() {
        if (owner_ == getpid())
            for (int group : groups_) close(group);
    }
    // The first `count` groups for the calling process; fewer when the system gives no more.
    std::span<const int> Take(std::size_t count) {
        if (owner_ != getpid()) {
            for (int group : groups_) close(group);
            groups_.clear();
            owner_ = getpid();
        }
        while (groups_.size() < count) {
            const int group = fanotify_init(FAN_CLASS_NOTIF | FAN_REPORT_DFID_NAME | FAN_CLOEXEC | FAN_NONBLOCK,
                                            O_RDONLY | O_CLOEXEC);
            if (group < 0) break;
            groups_.push_back(group);
        }
        return std::span<const int>(groups_).first(std::min(count, groups_.size()));
    }

private:
    pid_t owner_ = -1;
    std::vector<int> groups_;
};

std::mutex gPoolLock;
GroupPool gPool;

bool AddWatch(std::string_view file, int group, Watch& watch) {
    const std::optional<std::filesystem::path> path = WatchedFile(file);
    if (!path) return false;
    watch.group = group;
    watch.name = path->filename().string();
    return fanotify_mark(group, FAN_MARK_ADD | FAN_MARK_ONLYDIR, FAN_OPEN | FAN_CREATE | FAN_EVENT_ON_CHILD, AT_FDCWD,
                         path->parent_path().c_str()) == 0;
}

// Ends a look: the group's marks go, and what it queued before they went is read and dropped,
// so that the next look starts with an empty queue.
void Unwatch(int group) {
    fanotify_mark(group, FAN_MARK_FLUSH, 0, AT_FDCWD, nullptr);
    alignas(fanotify_event_metadata) char buffer[4096];
    while (read(group, buffer, sizeof(buffer)) > 0) {
    }
}

class Look {
public:
    explicit Look(std::span<const int> groups) : groups_(groups) {}
    ~Look() {
        for (int group : groups_) Unwatch(group);
    }
    Look(const Look&) = delete;
    Look& operator=(const Look&) = delete;

private:
    std::span<const int> groups_;
};

// The entry name an event's folder record carries: after the folder's handle, NUL-terminated
// within the record. Empty when the record holds none or does not hold together.
std::string_view EventName(const char* info, std::size_t length) {
    const std::size_t head = sizeof(fanotify_event_info_fid) + sizeof(file_handle);
    while (length >= sizeof(fanotify_event_info_header)) {
        fanotify_event_info_header header;
        std::memcpy(&header, info, sizeof(header));
        if (header.len < sizeof(header) || header.len > length) return {};
        if (header.info_type == FAN_EVENT_INFO_TYPE_DFID_NAME && header.len > head) {
            file_handle handle;
            std::memcpy(&handle, info + sizeof(fanotify_event_info_fid), sizeof(handle));
            if (handle.handle_bytes < header.len - head) {
                const char* name = info + head + handle.handle_bytes;
                return std::string_view(name, strnlen(name, header.len - head - handle.handle_bytes));
            }
            return {};
        }
        info += header.len;
        length -= header.len;
    }
    return {};
}

// Whether this process opened or made the watched file; no value when events were lost.
std::optional<bool> OpenedHere(const Watch& watch, pid_t self) {
    alignas(fanotify_event_metadata) char buffer[16384];
    bool opened = false;
    for (;;) {
        const ssize_t length = read(watch.group, buffer, sizeof(buffer));
        if (length < 0) {
            if (errno == EAGAIN) return opened;
            return std::nullopt;
        }
        if (length == 0) return opened;
        ssize_t left = length;
        for (auto* event = reinterpret_cast<const fanotify_event_metadata*>(buffer); FAN_EVENT_OK(event, left);
             event = FAN_EVENT_NEXT(event, left)) {
            if (event->vers != FANOTIFY_METADATA_VERSION || (event->mask & FAN_Q_OVERFLOW)) return std::nullopt;
            if (event->pid != self || !(event->mask & (FAN_OPEN | FAN_CREATE))) continue;
            const char* info = reinterpret_cast<const char*>(event) + event->metadata_len;
            if (event->metadata_len > event->event_len) continue;
            if (EventName(info, event->event_len - event->metadata_len) == watch.name) opened = true;
        }
    }
}

}  // namespace

std::optional<std::vector<int>> FilesThisProcessOpenedDuring(std::span<const std::string> files,
                                                             const std::function<void()>& work) {
    std::lock_guard<std::mutex> hold(gPoolLock);
    const std::span<const int> groups = gPool.Take(files.size());
    if (groups.size() < files.size()) return std::nullopt;
    const Look look(groups);
    std::vector<Watch> watches(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!AddWatch(files[i], groups[i], watches[i])) return std::nullopt;
    work();
    const pid_t self = getpid();
    std::vector<int> opened;
    for (std::size_t i = 0; i < watches.size(); ++i) {
        const std::optional<bool> seen = OpenedHere(watches[i], self);
        if (!seen) return std::nullopt;
        if (*seen) opened.push_back(static_cast<int>(i));
    }
    return opened;
}

}  // namespace talwin
