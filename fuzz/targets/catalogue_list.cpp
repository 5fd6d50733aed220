// The names list (info code 4117) against a utility library whose replies are the fuzzer's:
// statuses of any value and any bytes over the list buffer, its length word the engine's claim.
// A room larger than the 16-bit length word can name is asked for in rounds, each carrying the
// last name delivered; the double answers each round with the next reply of the input.
//
// Input: the caller's room L (3 bytes, up to 0x1FFFF), its first slot (20 bytes), then replies,
// each a status (4 bytes), a length (2 bytes) and that many bytes; a round past the last reply
// gets status 0 and no bytes. The caller's buffer is exactly L bytes, so that a byte copied too
// many is a sanitizer's finding. Checked, from the requests the double recorded: each request
// is its room (at most what the word names), the slot it carries and zeros; the first carries
// the caller's first slot, each later one the last name delivered; the names handed back are
// the replies' bytes, round after round, each cut to its room whatever the reply claims; the
// length handed back is what they add up to, never more than L; nothing past it changed.
#include "engine/catalogue.h"
#include "engine/utility_ifc.h"

#include "fuzz_check.h"
#include "utility_double.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

using fuzzsupport::Check;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr DWORD kWordMax = 0xFFFF;

DWORD Word(const Bytes& bytes, std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::UseUtilityDouble();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::Input input(data, size);
    const DWORD room = (input.Word() | (static_cast<DWORD>(input.Byte()) << 16)) & 0x1FFFF;
    const std::string firstSlot(input.Take(DATABASE_NAME_SLOT));
    std::vector<upi_double::Reply> replies;
    while (input.Left() > 0) {
        const std::uint32_t status = input.DWord();
        const std::string_view bytes = input.Take(input.Word());
        replies.push_back({status, fuzzsupport::Bytes(bytes)});
    }
    fuzzsupport::ScriptReply(0, {});
    upi_double::ScriptNext(replies);

    // The caller's buffer, as the Setup dialog gives it: zeroed, exactly the room it names.
    std::unique_ptr<char[]> names(new char[room]);
    std::memset(names.get(), 0, room);
    std::memcpy(names.get(), firstSlot.data(), std::min<std::size_t>(firstSlot.size(), room));
    const Bytes given(names.get(), names.get() + room);

    DWORD length = room;
    const WORD returned = GetNamedDatabaseList(-1, 5, &length, names.get());
    const auto* handed = reinterpret_cast<const std::uint8_t*>(names.get());
    Check(length <= room, "the length handed back is more than the room");

    const auto& calls = upi_double::Calls();
    Check(!calls.empty(), "the list was not asked for");
    Check(room > kWordMax || calls.size() == 1, "a room the length word names took more than one request");
    DWORD delivered = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const auto& call = calls[i];
        Check(call.entry == "DBUGetInfo" && call.code == DBU_INFO_DATABASE_NAMES && call.kind == 5 && call.sameBuffer,
              "the list went out as another request");
        Check(call.inLength >= 3 && call.inLength == call.outLength && call.request.size() == call.inLength,
              "a list buffer is not its room and 3 bytes, as one buffer");
        const DWORD roundRoom = call.inLength - 3;
        Check(roundRoom <= kWordMax && Word(call.request, 0) == roundRoom, "a request's length word is not its room");
        Check(delivered + roundRoom <= room, "a round offered more room than the caller has left");

        // The slot it carries: the caller's first, then the last name delivered.
        Bytes expected(roundRoom + 3, 0);
        expected[0] = call.request[0];
        expected[1] = call.request[1];
        const DWORD slot = std::min<DWORD>(roundRoom, DATABASE_NAME_SLOT);
        if (i == 0) std::copy_n(given.begin(), std::min<DWORD>(slot, room), expected.begin() + 2);
        else std::copy_n(handed + delivered - DATABASE_NAME_SLOT, slot, expected.begin() + 2);
        Check(call.request == expected, "a list request is not its room, the slot it carries and zeros");

        // What the engine left in the buffer, and how much of it counts.
        Bytes answered = expected;
        const Bytes& reply = i < replies.size() ? replies[i].bytes : Bytes{};
        std::copy_n(reply.begin(), std::min(reply.size(), answered.size()), answered.begin());
        const DWORD count = std::min(Word(answered, 0), roundRoom);
        if (delivered + count > length) {
            Check(i + 1 == calls.size() && delivered == length && returned == STATUS_LIST_TRUNCATED,
                  "names were handed back that no round delivered");
            break;  // an answer that did not continue, dropped
        }
        Check(std::equal(handed + delivered, handed + delivered + count, answered.begin() + 2),
              "the names handed back are not the reply's");
        delivered += count;
        if (i + 1 == calls.size()) {
            const std::uint32_t status = i < replies.size() ? replies[i].status : 0;
            Check(returned == static_cast<WORD>(status) || returned == STATUS_LIST_TRUNCATED,
                  "the status is not the last round's");
        }
    }
    Check(delivered == length, "the length handed back is not what the rounds delivered");
    Check(std::equal(handed + length, handed + room, given.begin() + length),
          "the caller's buffer changed past the length handed back");
    return 0;
}
