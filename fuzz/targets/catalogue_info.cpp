// The lookup of one named database (info code 4116) against a utility library whose reply is
// the fuzzer's: a status of any value and any bytes over the record, with length words that lie
// and fields cut short by the record's end.
//
// Input: the status (4 bytes); the caller's dictionary and data-locations rooms (3 bytes each,
// up to 0x1FFFF); the name (2 bytes of length, then its bytes, in a 513-byte buffer); each
// room's contents (a length, a fill byte, that many bytes, the fill after them); the flags
// (10 bytes); then the reply's bytes. Every buffer of the caller is exactly the size it names.
// Checked: the request's layout byte for byte; the status unchanged; on success every text
// copied back is the reply's field, up to its NUL, cut to the caller's buffer and closed by a
// NUL, and no length handed back exceeds its buffer; on failure nothing of the caller's changed.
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

constexpr DWORD kFieldTextMax = 0xFFFF - 3;

DWORD Room(fuzzsupport::Input& input) { return (input.Word() | (static_cast<DWORD>(input.Byte()) << 16)) & 0x1FFFF; }

// A caller's buffer of exactly `room` bytes: some of the fuzzer's bytes, then a fill byte.
std::unique_ptr<char[]> CallerBuffer(fuzzsupport::Input& input, DWORD room) {
    const std::size_t count = input.Byte();
    const char fill = static_cast<char>(input.Byte());
    const std::string_view start = input.Take(count);
    std::unique_ptr<char[]> buffer(new char[room]);
    std::memset(buffer.get(), fill, room);
    std::memcpy(buffer.get(), start.data(), std::min<std::size_t>(start.size(), room));
    return buffer;
}

void PutWord(Bytes& bytes, std::size_t offset, DWORD value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

DWORD GetWord(const Bytes& bytes, std::size_t offset) { return bytes[offset] | (bytes[offset + 1] << 8); }

// The caller's text as the request carries it: at most `width` bytes, up to its NUL.
void PutText(Bytes& bytes, std::size_t offset, const char* text, std::size_t width) {
    for (std::size_t i = 0; i < width && text[i] != '\0'; ++i) bytes[offset + i] = static_cast<std::uint8_t>(text[i]);
}

// The text of a reply's field: up to its NUL, at most `width` bytes, none past the record.
std::string FieldText(const Bytes& record, std::size_t offset, std::size_t width) {
    std::string text;
    for (std::size_t i = offset; i < record.size() && i < offset + width && record[i] != 0; ++i)
        text.push_back(static_cast<char>(record[i]));
    return text;
}

// What a caller's buffer of `room` bytes must hold: the text cut to room - 1 bytes and a NUL.
void CheckCopied(const char* buffer, DWORD room, const std::string& text, const char* what) {
    if (room == 0) return;
    const std::size_t length = std::min<std::size_t>(text.size(), room - 1);
    Check(std::memcmp(buffer, text.data(), length) == 0 && buffer[length] == '\0',
          std::string("the ") + what + " copied back is not the reply's field cut to the buffer");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::UseUtilityDouble();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::Input input(data, size);
    const std::uint32_t status = input.DWord();
    const DWORD dictionaryRoom = Room(input);
    const DWORD dataRoom = Room(input);
    const std::string_view nameText = input.Take(input.Word() % DATABASE_NAME_BUFFER);
    std::unique_ptr<char[]> name(new char[DATABASE_NAME_BUFFER]());
    std::memcpy(name.get(), nameText.data(), nameText.size());
    auto dictionary = CallerBuffer(input, dictionaryRoom);
    auto dataLocations = CallerBuffer(input, dataRoom);
    std::unique_ptr<NamedDatabaseFlags> flags(new NamedDatabaseFlags);
    const std::string_view flagBytes = input.Take(sizeof(NamedDatabaseFlags));
    std::memset(flags.get(), 0, sizeof(NamedDatabaseFlags));
    std::memcpy(flags.get(), flagBytes.data(), flagBytes.size());
    const std::string reply(input.Rest());
    fuzzsupport::ScriptReply(status, reply);

    const std::string nameBefore(name.get(), DATABASE_NAME_BUFFER);
    const std::string dictionaryBefore(dictionary.get(), dictionaryRoom);
    const std::string dataBefore(dataLocations.get(), dataRoom);
    const NamedDatabaseFlags flagsBefore = *flags;

    // The request, as laid out for the name, the flags and the rooms (cut to what 16 bits name).
    const std::size_t n = strnlen(name.get(), DATABASE_NAME_BUFFER - 1);
    const DWORD n1 = std::min(dictionaryRoom, kFieldTextMax);
    const DWORD n2 = std::min(dataRoom, kFieldTextMax);
    Bytes expected(n + n1 + n2 + 23, 0);
    PutWord(expected, 0, n2);
    PutWord(expected, 2, n1);
    std::memcpy(expected.data() + 4, &flagsBefore, sizeof flagsBefore);
    PutWord(expected, 14, n + 3);
    PutText(expected, 16, name.get(), n);
    PutWord(expected, n + 17, n2 + 3);
    PutText(expected, n + 19, dataLocations.get(), n2);
    PutWord(expected, n + n2 + 20, n1 + 3);
    PutText(expected, n + n2 + 22, dictionary.get(), n1);

    DWORD dictionaryLength = dictionaryRoom;
    DWORD dataLength = dataRoom;
    const WORD returned = GetNamedDatabaseInfo(-1, 1, name.get(), flags.get(), &dictionaryLength, dictionary.get(),
                                               &dataLength, dataLocations.get());
    Check(returned == static_cast<WORD>(status), "the status did not come back unchanged");

    const auto& call = fuzzsupport::OnlyCall();
    Check(call.entry == "DBUGetInfo" && call.code == DBU_INFO_DATABASE_RECORD && call.kind == 1,
          "the lookup went out as another request");
    Check(call.inLength == expected.size() && call.outLength == expected.size() && call.sameBuffer,
          "the record is not sent as one buffer of its own size");
    Check(call.request == expected, "the record sent is not laid out as the name, flags and rooms say");

    if (returned != 0) {
        Check(std::string(name.get(), DATABASE_NAME_BUFFER) == nameBefore &&
                  std::string(dictionary.get(), dictionaryRoom) == dictionaryBefore &&
                  std::string(dataLocations.get(), dataRoom) == dataBefore &&
                  std::memcmp(flags.get(), &flagsBefore, sizeof flagsBefore) == 0 &&
                  dictionaryLength == dictionaryRoom && dataLength == dataRoom,
              "a failed lookup changed the caller's arguments");
        return 0;
    }

    // The record as the engine left it: the reply over the request.
    Bytes answered = expected;
    std::copy_n(reply.begin(), std::min(reply.size(), answered.size()), answered.begin());
    const DWORD dataClaim = GetWord(answered, 0);
    const DWORD dictionaryClaim = GetWord(answered, 2);
    Check(std::memcmp(flags.get(), answered.data() + 4, sizeof(NamedDatabaseFlags)) == 0,
          "the flags are not the reply's");
    CheckCopied(name.get(), DATABASE_NAME_BUFFER, FieldText(answered, 16, n + 1), "name");
    CheckCopied(dataLocations.get(), dataRoom, FieldText(answered, n + 19, dataClaim + 1), "data locations");
    CheckCopied(dictionary.get(), dictionaryRoom, FieldText(answered, n + dataClaim + 22, dictionaryClaim + 1),
                "dictionary");
    Check(dataLength == std::min(dataClaim, dataRoom) && dictionaryLength == std::min(dictionaryClaim, dictionaryRoom),
          "a length handed back is not the reply's claim cut to the caller's buffer");
    return 0;
}
