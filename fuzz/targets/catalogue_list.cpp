// The names list (info code 4117) against a utility library whose reply is the fuzzer's: a
// status of any value and any bytes over the list buffer, its length word the engine's claim.
//
// Input: the status (4 bytes), the caller's room L (3 bytes, up to 0x1FFFF, past what the
// 16-bit length word can name), the caller's first slot (20 bytes), then the reply's bytes.
// The caller's buffer is exactly L bytes, so that a byte copied too many is a sanitizer's
// finding. Checked: the request's layout (L, the first slot, zeros, a spare byte); the status
// unchanged; the length handed back never more than the room, whatever the reply claims, and
// the bytes copied those of the reply.
#include "engine/catalogue.h"
#include "engine/utility_ifc.h"

#include "fuzz_check.h"
#include "utility_double.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::UseUtilityDouble();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::Input input(data, size);
    const std::uint32_t status = input.DWord();
    const DWORD room = (input.Word() | (static_cast<DWORD>(input.Byte()) << 16)) & 0x1FFFF;
    const std::string firstSlot(input.Take(DATABASE_NAME_SLOT));
    const std::string reply(input.Rest());
    fuzzsupport::ScriptReply(status, reply);

    // The caller's buffer, as the Setup dialog gives it: zeroed, exactly the room it names.
    std::unique_ptr<char[]> names(new char[room]);
    std::memset(names.get(), 0, room);
    std::memcpy(names.get(), firstSlot.data(), std::min<std::size_t>(firstSlot.size(), room));
    const std::vector<std::uint8_t> given(names.get(), names.get() + room);

    DWORD length = room;
    const WORD returned = GetNamedDatabaseList(-1, 5, &length, names.get());
    Check(returned == static_cast<WORD>(status), "the status did not come back unchanged");

    const auto& call = fuzzsupport::OnlyCall();
    const DWORD offered = std::min<DWORD>(room, 0xFFFF);
    Check(call.entry == "DBUGetInfo" && call.code == DBU_INFO_DATABASE_NAMES && call.kind == 5,
          "the list went out as another request");
    Check(call.inLength == offered + 3 && call.outLength == offered + 3 && call.sameBuffer,
          "the list buffer is not the room and 3 bytes, as one buffer");
    std::vector<std::uint8_t> expected(offered + 3, 0);
    expected[0] = static_cast<std::uint8_t>(offered & 0xFF);
    expected[1] = static_cast<std::uint8_t>(offered >> 8);
    std::copy_n(given.begin(), std::min<DWORD>(offered, DATABASE_NAME_SLOT), expected.begin() + 2);
    Check(call.request == expected, "the list request is not the room, the first slot and zeros");

    // The buffer as the engine left it: the reply over the request.
    std::vector<std::uint8_t> answered = expected;
    std::copy_n(reply.begin(), std::min<std::size_t>(reply.size(), answered.size()), answered.begin());
    const DWORD claimed = answered[0] | (answered[1] << 8);
    Check(length == std::min(claimed, offered), "the length handed back is not the claim cut to the room");
    const auto* copied = reinterpret_cast<const std::uint8_t*>(names.get());
    Check(std::equal(copied, copied + length, answered.begin() + 2), "the names copied are not the reply's");
    Check(std::equal(copied + length, copied + room, given.begin() + length),
          "the caller's buffer changed past the length handed back");
    return 0;
}
