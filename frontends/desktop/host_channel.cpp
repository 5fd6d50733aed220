/*
 * Carries messages between the GLib main loop and the host's socket. Readable collects bytes in
 * reader_, takes out each whole frame, decodes it and passes it to received_; Send encodes a
 * message and writes it out at once. Both directions report trouble through End, and a source_ of
 * zero marks the channel as ended for good.
 */
#include "host_channel.h"

#include <glib-unix.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace desktop {

HostChannel::HostChannel(int socket, std::function<void(const talwin::wire::HostMessage&)> received,
                         std::function<void(const std::string&)> ended)
    : socket_(socket), received_(std::move(received)), ended_(std::move(ended)) {
    source_ = g_unix_fd_add(socket_, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), &Readable, this);
}

// The watch holds a raw pointer to this object, so it must go first; ended_ is not called here.
HostChannel::~HostChannel() {
    if (source_ != 0) g_source_remove(source_);
}

// Clearing source_ before the callback makes a second End return at once, so ended_ runs at most
// once even if it calls Send.
void HostChannel::End(const std::string& fault) {
    if (source_ == 0) return;
    g_source_remove(source_);
    source_ = 0;
    ::shutdown(socket_, SHUT_RDWR);
    if (ended_) ended_(fault);
}

gboolean HostChannel::Readable(gint, GIOCondition, gpointer data) {
    auto* self = static_cast<HostChannel*>(data);
    std::uint8_t buffer[64 * 1024];
    // Without waiting, so that a wake-up with nothing to read returns to the main loop instead of
    // stalling the windows.
    ssize_t got = ::recv(self->socket_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return G_SOURCE_CONTINUE;
    if (got <= 0) {
        // The end of the stream in the middle of a frame is a fault; between frames it is goodbye.
        std::string fault = got < 0 ? std::string("reading the socket: ") + std::strerror(errno)
                            : self->reader_.Pending() != 0 ? "the host's stream ended inside a frame" : "";
        self->End(fault);
        return G_SOURCE_REMOVE;
    }
    self->reader_.Append(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(got)));
    // One read may bring several frames. The condition is tested again for each, because received_
    // may call Send, and a failed write there ends the channel.
    while (self->source_ != 0) {
        std::optional<std::vector<std::uint8_t>> payload = self->reader_.Next();
        if (!payload) {
            if (self->reader_.Faulted()) {
                self->End(self->reader_.Fault());
                return G_SOURCE_REMOVE;
            }
            break;
        }
        auto decoded = talwin::wire::DecodeHostMessage(*payload);
        if (!decoded.message) {
            self->End(decoded.fault.empty() ? "a malformed message" : decoded.fault);
            return G_SOURCE_REMOVE;
        }
        self->received_(*decoded.message);
    }
    return self->source_ != 0 ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void HostChannel::Send(const talwin::wire::ProgramMessage& message) {
    if (source_ == 0) return;
    std::vector<std::uint8_t> frame = talwin::wire::EncodeFrame(message);
    std::size_t sent = 0;
    while (sent < frame.size()) {
        // A write may take only part: of 10 bytes with 6 taken, the next pass sends 4 from offset
        // 6. MSG_NOSIGNAL turns a closed peer into EPIPE instead of a SIGPIPE that would kill the
        // program.
        ssize_t wrote = ::send(socket_, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            End(errno == EPIPE || errno == ECONNRESET ? "" : std::string("writing the socket: ") + std::strerror(errno));
            return;
        }
        sent += static_cast<std::size_t>(wrote);
    }
}

}  // namespace desktop
