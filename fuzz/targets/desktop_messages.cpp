// The host's reader of the desktop program's messages: whatever bytes the program writes on
// the socket are read by the channel that the graphical front end reads them with, over a
// real socket pair, and cut into frames and decoded.
//
// Input: one byte giving the size of the pieces the stream is also cut into, then the bytes
// the program sends (at most 64 KiB, so that they fit the socket's buffer and the program's
// side can be written whole and closed before the host reads).
//
// Checked: the channel ends every stream with a fault and says what it was (a stream ends with
// the program's end, if not sooner with a message that is not ours); every message it returns
// is one the same bytes give when cut into pieces, in the same order; each of them encodes
// back to exactly the frame it was read from, so that nothing was read past a length or count.
#include "fuzz_check.h"

#include <wire.h>
#include <wire_channel.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

using fuzzsupport::Check;
namespace wire = talwin::wire;

namespace {

constexpr std::size_t kMaxStream = 64 * 1024;

// The stream cut into pieces of `piece` bytes: the whole frames and the messages they hold, up
// to the first that is not ours.
struct Cut {
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<wire::ProgramMessage> messages;
};

Cut CutInPieces(std::span<const std::uint8_t> stream, std::size_t piece) {
    Cut cut;
    wire::FrameReader reader;
    bool stopped = false;
    for (std::size_t at = 0; at < stream.size() && !stopped; at += piece) {
        reader.Append(stream.subspan(at, std::min(piece, stream.size() - at)));
        while (auto payload = reader.Next()) {
            auto decoded = wire::DecodeProgramMessage(*payload);
            if (!decoded.message) {
                Check(!decoded.fault.empty(), "a refused message says why");
                stopped = true;
                break;
            }
            cut.frames.push_back(*payload);
            cut.messages.push_back(std::move(*decoded.message));
        }
        if (reader.Faulted()) break;
    }
    return cut;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 64;
    std::span<const std::uint8_t> stream(data + 1, std::min(size - 1, kMaxStream));

    int pair[2];
    Check(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0, "a socket pair");
    for (std::size_t sent = 0; sent < stream.size();) {
        ssize_t done = ::send(pair[1], stream.data() + sent, stream.size() - sent, MSG_NOSIGNAL);
        Check(done > 0, "the program's bytes fit the socket");
        sent += static_cast<std::size_t>(done);
    }
    ::close(pair[1]);

    talwin::graphical::WireChannel channel(pair[0]);
    std::vector<wire::ProgramMessage> read;
    while (auto message = channel.Receive(std::chrono::milliseconds(1000))) read.push_back(std::move(*message));
    ::close(pair[0]);
    Check(channel.Faulted() && !channel.Fault().empty(), "the end of the stream is a fault that says what it was");

    Cut cut = CutInPieces(stream, piece);
    Check(read.size() == cut.messages.size(), "the channel reads the messages the pieces give");
    for (std::size_t i = 0; i < read.size(); ++i) {
        Check(read[i] == cut.messages[i], "the same message, in the same order");
        std::vector<std::uint8_t> frame = wire::EncodeFrame(read[i]);
        Check(frame.size() == cut.frames[i].size() + 4 &&
                  std::equal(cut.frames[i].begin(), cut.frames[i].end(), frame.begin() + 4),
              "a message encodes back to the frame it came from");
    }
    return 0;
}
