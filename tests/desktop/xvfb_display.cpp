/*
 * Runs an Xvfb server as a child process for as long as one object lives. The constructor looks
 * the program up on PATH, forks, and reads from a pipe the number of the display the server has
 * picked, which becomes the name. A failure on the way leaves the name empty and the reason in
 * problem_. The destructor terminates the child and waits for it, so that no zombie is left.
 */
#include "xvfb_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace desktoptest {
namespace {

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

}  // namespace

bool XvfbDisplay::Installed() { return !FindProgram("Xvfb").empty(); }

XvfbDisplay::XvfbDisplay() {
    std::string program = FindProgram("Xvfb");
    if (program.empty()) {
        problem_ = "Xvfb is not installed (scripts/install-deps.sh installs xvfb)";
        return;
    }
    int numbers[2];
    if (::pipe2(numbers, O_CLOEXEC) != 0) {
        problem_ = "no pipe";
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        // A test that is killed (a timeout, a crash) takes its display with it.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::dup2(numbers[1], 3);
        int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        // Xvfb picks a free display and writes its number to descriptor 3.
        ::execl(program.c_str(), "Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(numbers[1]);
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Each poll waits at most 200 ms, so the 20-second deadline is checked again even while the
    // server stays silent.
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{numbers[0], POLLIN, 0};
        if (::poll(&ready, 1, 200) <= 0) continue;
        char buffer[32];
        ssize_t got = ::read(numbers[0], buffer, sizeof buffer);
        // End of file: the parent has closed its copy of the write end, so a child that exits
        // early, or a fork that failed, ends the wait at once.
        if (got <= 0) break;
        number.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(numbers[0]);
    if (number.find('\n') == std::string::npos) {
        problem_ = "Xvfb did not start";
        return;
    }
    // The bytes "99" and a line break give the name ":99".
    name_ = ":" + number.substr(0, number.find('\n'));
}

XvfbDisplay::~XvfbDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

}  // namespace desktoptest
