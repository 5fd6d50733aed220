/*
 * Starts a headless weston as a child process and waits for its socket file to appear in a
 * temporary runtime folder. The constructor records a failed start in problem_ and leaves socket_
 * empty, so Running() is then false. The destructor cleans up by whatever pid_ and folder_ the
 * constructor left behind.
 */
#include "weston_display.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace desktoptest {

bool WestonDisplay::Installed() {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        if (::access((folders.substr(start, end - start) + "/weston").c_str(), X_OK) == 0) return true;
        // For "/usr/bin:/bin" start goes 0, 9, 14, and 14 is past the length of 13, which ends the
        // loop.
        start = end + 1;
    }
    return false;
}

WestonDisplay::WestonDisplay() {
    char pattern[] = "/tmp/talsetup-weston-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        problem_ = "no runtime folder";
        return;
    }
    folder_ = pattern;
    const std::string name = "wayland-test";
    pid_ = ::fork();
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("DISPLAY");
        std::string socket = "--socket=" + name;
        std::string log = "--log=" + folder_ + "/weston.log";
        ::execlp("weston", "weston", "--backend=headless-backend.so", "--use-pixman", "--idle-time=0", "--no-config",
                 socket.c_str(), log.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid_ < 0) {
        problem_ = "fork failed";
        return;
    }
    // Ready once its socket is there (it listens before it makes it).
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::filesystem::exists(folder_ + "/" + name)) {
            socket_ = name;
            return;
        }
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // waitpid has reaped the child, so its number may be reused; -1 keeps the destructor
            // from signalling it.
            pid_ = -1;
            problem_ = "weston ended at its start; see its log";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // pid_ stays set, so the destructor still stops this process.
    problem_ = "weston made no socket within 15 s";
}

WestonDisplay::~WestonDisplay() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    // Taking the error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

}  // namespace desktoptest
