// The host's end of the socket to the desktop program: whole frames out, decoded program
// messages in. Anything that goes wrong (the program gone, a write that cannot finish, a
// message that is not ours) faults the channel for good, and Fault() says what the program
// did ("ended", "sent a message that is not ours (...)").
#pragma once

#include "wire.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#pragma GCC visibility push(hidden)

namespace talwin::graphical {

class WireChannel {
public:
    explicit WireChannel(int socket) : socket_(socket) {}

    bool Send(const wire::HostMessage& message);
    // The program's next message; nullopt when `timeout` passed first (no fault) or the channel
    // faulted. A negative timeout waits for as long as it takes.
    std::optional<wire::ProgramMessage> Receive(std::chrono::milliseconds timeout);

    bool Faulted() const { return !fault_.empty(); }
    const std::string& Fault() const { return fault_; }

private:
    void Fail(std::string why);

    int socket_;
    wire::FrameReader frames_;
    std::vector<std::uint8_t> received_ = std::vector<std::uint8_t>(65536);
    std::string fault_;
};

}  // namespace talwin::graphical

#pragma GCC visibility pop
