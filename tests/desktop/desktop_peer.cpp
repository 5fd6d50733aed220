/*
 * Starts the desktop program as a child process and talks to it over a socket pair, framing
 * messages on the way out and reassembling them on the way in. A test normally greets the program
 * first, then sends and receives, and finally closes the socket or waits for the exit. The socket
 * and process id stay at -1 until the start succeeds, and the destructor relies on that to know
 * what to clean up.
 */
#include "desktop_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace desktoptest {

std::string DesktopProgram() { return TALSETUP_DESKTOP_PROGRAM; }

DesktopPeer::DesktopPeer(const std::string& program, const char* display, const std::vector<std::string>& environment,
                         const std::string& errors) {
    int pair[2];
    // On failure both members keep -1, so a caller can detect it by checking that Pid() is
    // positive.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::dup2(pair[1], talwin::wire::kProgramSocketFd);  // dup2 clears close-on-exec
        if (display != nullptr) {
            ::setenv("DISPLAY", display, 1);
        } else {
            ::unsetenv("DISPLAY");
        }
        ::unsetenv("WAYLAND_DISPLAY");
        // No desktop session around the test: GTK needs no accessibility bus nor portal.
        ::setenv("NO_AT_BRIDGE", "1", 1);
        ::setenv("GTK_USE_PORTAL", "0", 1);
        // Settings the chooser writes stay in the process: there is no session bus to keep them.
        ::setenv("GSETTINGS_BACKEND", "memory", 1);
        // Applied after the settings above, so an entry can override them, as a Wayland test does
        // with WAYLAND_DISPLAY. The split is at the first '=': "A=b=c" sets A to "b=c", and an
        // entry without '=' is skipped.
        for (const std::string& setting : environment) {
            auto equals = setting.find('=');
            if (equals != std::string::npos) ::setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
        }
        if (!errors.empty()) {
            int file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (file >= 0) ::dup2(file, 2);
        }
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pair[1]);
    socket_ = pair[0];
}

DesktopPeer::~DesktopPeer() {
    if (socket_ >= 0) ::close(socket_);
    // A reaped process id may already belong to another process, so it must not be signalled.
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

void DesktopPeer::SendBytes(std::span<const std::uint8_t> bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // One send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to
        // an ended program into an error instead of a SIGPIPE that would kill the test.
        ssize_t wrote = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0) return;
        sent += static_cast<std::size_t>(wrote);
    }
}

void DesktopPeer::Send(const talwin::wire::HostMessage& message) { SendBytes(talwin::wire::EncodeFrame(message)); }

void DesktopPeer::CloseSocket() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
}

std::optional<talwin::wire::ProgramMessage> DesktopPeer::Receive(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // Buffered messages come first, so one that has already arrived is returned even when the
        // time is up or the socket is closed.
        if (auto payload = reader_.Next()) {
            auto decoded = talwin::wire::DecodeProgramMessage(*payload);
            return decoded.message;
        }
        if (reader_.Faulted() || socket_ < 0) return std::nullopt;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd ready{socket_, POLLIN, 0};
        // A timeout or an interrupted poll goes round again, where the deadline decides.
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
        std::uint8_t buffer[65536];
        ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
        if (got <= 0) return std::nullopt;
        // A read may hold part of a frame or several; the reader keeps the rest for later calls.
        reader_.Append(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(got)));
    }
}

std::string DesktopPeer::WaitForExit(std::chrono::milliseconds timeout) {
    if (reaped_) return "reaped";
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // WNOHANG keeps the wait from blocking, so the deadline holds to within about one 20 ms
        // sleep.
        pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            reaped_ = true;
            if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
            if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
            return "stopped";
        }
        std::this_thread::sleep_for(20ms);
    }
    return "running";
}

std::optional<talwin::wire::Ready> DesktopPeer::Greet(std::int32_t hostProcess) {
    talwin::wire::Hello hello;
    hello.hostProcess = hostProcess;
    Send(hello);
    return ReceiveOf<talwin::wire::Ready>();
}

}  // namespace desktoptest
