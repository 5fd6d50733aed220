// The host's end of a conversation with the desktop program, for tests: the program started
// on a display with one end of a socket pair on descriptor 3, whole messages in and out.
#pragma once

#include <wire.h>

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace desktoptest {

using namespace std::chrono_literals;

class DesktopPeer {
public:
    // Starts `program` on `display`; with a null `display` DISPLAY is left unset. `environment`
    // is set on top ("NAME=value"), and the program's standard error goes to `errors` where given.
    DesktopPeer(const std::string& program, const char* display, const std::vector<std::string>& environment = {},
                const std::string& errors = {});
    // Kills the program where it still runs.
    ~DesktopPeer();
    DesktopPeer(const DesktopPeer&) = delete;
    DesktopPeer& operator=(const DesktopPeer&) = delete;

    pid_t Pid() const { return pid_; }
    void Send(const talwin::wire::HostMessage& message);
    void SendBytes(std::span<const std::uint8_t> bytes);
    // Closes the host's end: the program sees the end of the stream.
    void CloseSocket();

    // The next message, or nullopt when none came in time (or the stream ended).
    std::optional<talwin::wire::ProgramMessage> Receive(std::chrono::milliseconds timeout = 10s);
    // The next message of type T, skipping others (kept, in order, for ReceiveAny); nullopt on timeout.
    template <typename T>
    std::optional<T> ReceiveOf(std::chrono::milliseconds timeout = 10s) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            auto message = Receive(left);
            if (!message) return std::nullopt;
            if (auto* wanted = std::get_if<T>(&*message)) return *wanted;
            skipped_.push_back(*message);
        }
        return std::nullopt;
    }
    const std::vector<talwin::wire::ProgramMessage>& Skipped() const { return skipped_; }
    void ClearSkipped() { skipped_.clear(); }

    // The program's exit: its status as "exit N" or "signal N", or "running" after `timeout`.
    std::string WaitForExit(std::chrono::milliseconds timeout = 10s);

    // Hello, and the program's Ready.
    std::optional<talwin::wire::Ready> Greet(std::int32_t hostProcess = 0);

private:
    pid_t pid_ = -1;
    int socket_ = -1;
    bool reaped_ = false;
    talwin::wire::FrameReader reader_;
    std::vector<talwin::wire::ProgramMessage> skipped_;
};

// The program's path in the build tree, or "" where it was not built.
std::string DesktopProgram();

}  // namespace desktoptest
