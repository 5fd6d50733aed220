/*
 * Moves framed messages over one socket, using poll to wait around socket calls that do not block.
 * Send encodes a message and writes until the whole frame has gone; Receive collects bytes in
 * frames_ until they make a payload it can decode. Both record a failure through Fail, and once
 * fault_ is set neither touches the socket again.
 */
#include "wire_channel.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace talwin::graphical {
namespace {

// How long the program may take to accept one frame before it counts as hung.
constexpr int kSendTimeoutMs = 10000;

}  // namespace

void WireChannel::Fail(std::string why) {
    // The first reason wins, so a later failure cannot hide the cause. A non-empty fault_ is also
    // what marks the channel as faulted, so `why` must not be empty.
    if (fault_.empty()) fault_ = std::move(why);
}

bool WireChannel::Send(const wire::HostMessage& message) {
    if (Faulted()) return false;
    std::vector<std::uint8_t> frame = wire::EncodeFrame(message);
    std::size_t sent = 0;
    while (sent < frame.size()) {
        // No SIGPIPE for the host when the program has gone.
        ssize_t done = ::send(socket_, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (done > 0) {
            // The socket may take part of a frame: if 60 of 100 bytes went, the next pass sends 40
            // from offset 60.
            sent += static_cast<std::size_t>(done);
            continue;
        }
        if (done < 0 && errno == EINTR) continue;
        if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd writable{socket_, POLLOUT, 0};
            int ready = ::poll(&writable, 1, kSendTimeoutMs);
            if (ready > 0 && (writable.revents & POLLOUT) != 0) continue;
            if (ready < 0 && errno == EINTR) continue;
            // Giving up may leave half a frame in the stream, and the reader would take a later
            // frame for its rest, so the channel cannot go on.
            Fail(ready == 0 ? "stopped reading" : "went away");
            return false;
        }
        Fail(done < 0 && errno != EPIPE && errno != ECONNRESET ? std::string("could not be reached (") + std::strerror(errno) + ")"
                                                               : std::string("ended"));
        return false;
    }
    return true;
}

std::optional<wire::ProgramMessage> WireChannel::Receive(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!Faulted()) {
        // One read can bring several messages, so buffered ones are handed out before poll waits
        // for more.
        if (auto payload = frames_.Next()) {
            auto decoded = wire::DecodeProgramMessage(*payload);
            if (decoded.message) return std::move(decoded.message);
            Fail("sent a message that is not ours (" + decoded.fault + ")");
            return std::nullopt;
        }
        if (frames_.Faulted()) {
            Fail("sent a message that is not ours (" + frames_.Fault() + ")");
            return std::nullopt;
        }
        int wait = -1;
        if (timeout.count() >= 0) {
            // Worked out anew on each pass, so a message arriving in pieces cannot stretch the
            // wait: with 500 ms and a piece after 200, the next poll gets 300.
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            wait = static_cast<int>(left.count());
        }
        pollfd readable{socket_, POLLIN, 0};
        int ready = ::poll(&readable, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) {
            Fail(std::string("could not be reached (") + std::strerror(errno) + ")");
            return std::nullopt;
        }
        if (ready == 0) continue;
        ssize_t got = ::recv(socket_, received_.data(), received_.size(), MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (got <= 0) {
            Fail(frames_.Pending() > 0 ? "ended in the middle of a message" : "ended");
            return std::nullopt;
        }
        frames_.Append(std::span<const std::uint8_t>(received_.data(), static_cast<std::size_t>(got)));
    }
    return std::nullopt;
}

}  // namespace talwin::graphical
