/*
 * Starts the desktop program with one end of a socket pair, and later ends and reaps it. Start
 * prepares the socket, the descriptors and the signal settings before it spawns; its small owner
 * classes undo each step when a later one fails. From then on the process id and this side's
 * socket belong to the DesktopProcess. Running and Stop both go through Reap, which collects the
 * exit status once and remembers that it did, so either may be called again after the program has
 * ended.
 */
#include "desktop_process.h"

#include "wire.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace talwin::graphical {
namespace {

// A descriptor closed when its owner goes, unless released.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    // Hands the descriptor to the caller, who must close it; the -1 left behind keeps the
    // destructor from closing it too.
    int Release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

class SpawnActions {
public:
    // The result is kept because the destructor may destroy only what was initialised.
    // SpawnAttributes follows the same rule.
    SpawnActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
    ~SpawnActions() {
        if (ok_) posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    bool Ok() const { return ok_; }
    posix_spawn_file_actions_t* Get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
};

class SpawnAttributes {
public:
    SpawnAttributes() { ok_ = posix_spawnattr_init(&attributes_) == 0; }
    ~SpawnAttributes() {
        if (ok_) posix_spawnattr_destroy(&attributes_);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    bool Ok() const { return ok_; }
    posix_spawnattr_t* Get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_{};
    bool ok_ = false;
};

// Takes the status as waitpid stores it. The 0 that Reap puts in when the child was collected
// elsewhere reads as "exited with status 0".
std::string HowItEnded(int status) {
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "was killed by signal " + std::to_string(WTERMSIG(status));
    return "ended";
}

// The host's signal mask and ignored signals are its own: the program starts with the defaults.
bool ResetSignals(SpawnAttributes& attributes) {
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    // The two sets have no effect without the flags, which tell posix_spawn to apply them.
    return posix_spawnattr_setsigdefault(attributes.Get(), &all) == 0 &&
           posix_spawnattr_setsigmask(attributes.Get(), &none) == 0 &&
           posix_spawnattr_setflags(attributes.Get(), POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) == 0;
}

}  // namespace

std::unique_ptr<DesktopProcess> DesktopProcess::Start(const std::string& program, std::string& why) {
    // Checked before anything is created, so that a missing or non-executable program is reported
    // with its own reason.
    if (::access(program.c_str(), X_OK) != 0) {
        why = "the program " + program + " cannot be run: " + std::strerror(errno);
        return nullptr;
    }
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        why = std::string("no socket pair: ") + std::strerror(errno);
        return nullptr;
    }
    Descriptor ours(pair[0]);
    // Above the descriptor the program's end is moved to, so that moving it clears its
    // close-on-exec flag; every descriptor of ours stays close-on-exec.
    Descriptor theirs(::fcntl(pair[1], F_DUPFD_CLOEXEC, wire::kProgramSocketFd + 1));
    ::close(pair[1]);
    if (theirs.Get() < 0) {
        why = std::string("no socket pair: ") + std::strerror(errno);
        return nullptr;
    }

    SpawnActions actions;
    SpawnAttributes attributes;
    // The actions run in the order they are added: the socket has to be duplicated to descriptor 3
    // before everything from 4 up is closed, since `theirs` is itself 4 or higher. Descriptor 2 is
    // not touched, so the program's errors go where the host's do.
    if (!actions.Ok() || !attributes.Ok() || !ResetSignals(attributes) ||
        posix_spawn_file_actions_addopen(actions.Get(), 0, "/dev/null", O_RDONLY, 0) != 0 ||
        posix_spawn_file_actions_addopen(actions.Get(), 1, "/dev/null", O_WRONLY, 0) != 0 ||
        posix_spawn_file_actions_adddup2(actions.Get(), theirs.Get(), wire::kProgramSocketFd) != 0 ||
        // Whatever the host left open without close-on-exec stays the host's.
        posix_spawn_file_actions_addclosefrom_np(actions.Get(), wire::kProgramSocketFd + 1) != 0) {
        why = "the program cannot be started: no memory";
        return nullptr;
    }
    std::string socketArgument = "--socket=" + std::to_string(wire::kProgramSocketFd);
    char* arguments[] = {const_cast<char*>(program.c_str()), socketArgument.data(), nullptr};
    pid_t pid = -1;
    // posix_spawn returns the error number instead of setting errno.
    int error = posix_spawn(&pid, program.c_str(), actions.Get(), attributes.Get(), arguments, environ);
    if (error != 0) {
        why = "the program " + program + " cannot be started: " + std::strerror(error);
        return nullptr;
    }
    // When this returns, `theirs` closes the host's copy of the program's end. If that copy stayed
    // open, this side would not see the end of the socket when the program goes.
    return std::unique_ptr<DesktopProcess>(new DesktopProcess(pid, ours.Release()));
}

DesktopProcess::~DesktopProcess() { Stop(std::chrono::milliseconds(1000)); }

void DesktopProcess::CloseSocket() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
}

// With WNOHANG this returns false while the child still runs; with 0 it blocks until the child
// ends. Once it has returned true it never waits on the process id again, which the system may by
// then have given to another process.
bool DesktopProcess::Reap(int options) {
    if (reaped_) return true;
    while (true) {
        pid_t done = ::waitpid(pid_, &status_, options);
        if (done == pid_) break;
        if (done == 0) return false;
        if (errno == EINTR) continue;
        // Reaped by someone else (a host that ignores SIGCHLD or waits for every child).
        status_ = 0;
        break;
    }
    reaped_ = true;
    return true;
}

bool DesktopProcess::Running() { return !Reap(WNOHANG); }

std::string DesktopProcess::Stop(std::chrono::milliseconds grace) {
    // Closing the socket comes first because its end is what tells the program to finish; waiting
    // with it open would just use up the grace time.
    CloseSocket();
    auto deadline = std::chrono::steady_clock::now() + grace;
    while (!Reap(WNOHANG)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            // Waits without a limit, as SIGKILL cannot be caught or ignored, so that no zombie
            // stays behind.
            Reap(0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return HowItEnded(status_);
}

}  // namespace talwin::graphical
