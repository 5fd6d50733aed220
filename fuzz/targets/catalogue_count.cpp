// The count of named databases (info code 4115) against a utility library whose reply is the
// fuzzer's: a status of any value and any bytes over the 2-byte count cell.
//
// Input: the status (4 bytes), the engine kind (2 bytes), then the reply's bytes.
// Checked: the request is the kind in a 2-byte cell sent as both buffers; the status comes back
// unchanged in its low 16 bits; the count is taken only on success, as the cell then holds it.
#include "engine/catalogue.h"
#include "engine/utility_ifc.h"

#include "fuzz_check.h"
#include "utility_double.h"

#include <string>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::UseUtilityDouble();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::Input input(data, size);
    const std::uint32_t status = input.DWord();
    const WORD kind = input.Word();
    const std::string reply(input.Rest());
    fuzzsupport::ScriptReply(status, reply);

    const DWORD untouched = 0xA5A5A5A5;
    DWORD count = untouched;
    const WORD returned = GetNamedDatabaseCount(-1, kind, &count);

    Check(returned == static_cast<WORD>(status), "the status did not come back unchanged");
    const auto& call = fuzzsupport::OnlyCall();
    Check(call.entry == "DBUGetInfo" && call.code == DBU_INFO_DATABASE_COUNT && call.engine == -1 && call.kind == kind,
          "the count went out as another request");
    Check(call.inLength == 2 && call.outLength == 2 && call.sameBuffer, "the count cell is not one 2-byte buffer");
    Check(call.request == std::vector<std::uint8_t>{static_cast<std::uint8_t>(kind & 0xFF), static_cast<std::uint8_t>(kind >> 8)},
          "the count cell does not carry the kind");

    if (returned != 0) {
        Check(count == untouched, "a failed count changed the caller's count");
        return 0;
    }
    // What the cell holds: the reply's bytes over the kind that was sent.
    std::uint8_t cell[2] = {static_cast<std::uint8_t>(kind & 0xFF), static_cast<std::uint8_t>(kind >> 8)};
    for (std::size_t i = 0; i < 2 && i < reply.size(); ++i) cell[i] = static_cast<std::uint8_t>(reply[i]);
    Check(count == static_cast<DWORD>(cell[0] | (cell[1] << 8)), "the count is not the cell's value");
    return 0;
}
