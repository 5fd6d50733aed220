// The desktop front-end program as a child process of the host, joined to it by a socket pair.
// Nothing of the host reaches it but the environment: its standard input and output are
// /dev/null, its error output is the host's, the socket is its descriptor 3, and no other
// descriptor of the host is left open in it. It ends when the socket reaches its end, so a
// host that goes leaves no program behind; this side still reaps it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>

#pragma GCC visibility push(hidden)

namespace talwin::graphical {

class DesktopProcess {
public:
    // Starts `program`; null, with `why` saying so, when it cannot be started.
    static std::unique_ptr<DesktopProcess> Start(const std::string& program, std::string& why);

    // Closes the socket and waits a moment for the program to end, then kills it; reaped
    // either way.
    ~DesktopProcess();
    DesktopProcess(const DesktopProcess&) = delete;
    DesktopProcess& operator=(const DesktopProcess&) = delete;

    // This side's end of the socket, or -1 once closed.
    int Socket() const { return socket_; }
    pid_t Id() const { return pid_; }
    // True while the program runs (it is reaped once it has ended).
    bool Running();
    // Closes the socket, waits up to `grace` for the program to end, kills it if it has not,
    // and reaps it. Returns how it ended, e.g. "exited with status 1" or "was killed by signal 9".
    std::string Stop(std::chrono::milliseconds grace);

private:
    DesktopProcess(pid_t pid, int socket) : pid_(pid), socket_(socket) {}
    void CloseSocket();
    bool Reap(int options);

    pid_t pid_ = -1;
    int socket_ = -1;
    int status_ = 0;
    bool reaped_ = false;
};

}  // namespace talwin::graphical

#pragma GCC visibility pop
