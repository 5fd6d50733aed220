// The creation of a named database (info code 4113) against a utility library that answers the
// fuzzer's status: the request built from the caller's name, flags, texts and the lengths given
// with them, which may be shorter or longer than the texts.
//
// Input: the status (4 bytes); the dictionary's and the data locations' lengths (3 bytes each,
// up to 0x1FFFF); the name, the dictionary text and the data-locations text (each 2 bytes of
// length, then its bytes); the flags (10 bytes). Each text is in a buffer of exactly its length
// and a NUL. Checked: a request whose texts its 16-bit length words cannot carry is not sent
// (222); any other is sent once, laid out byte for byte as the record says, each text cut to
// its length; the status comes back unchanged; nothing of the caller's is written.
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

DWORD Length(fuzzsupport::Input& input) { return (input.Word() | (static_cast<DWORD>(input.Byte()) << 16)) & 0x1FFFF; }

// A text in a buffer of exactly its bytes and a NUL.
std::unique_ptr<char[]> Text(fuzzsupport::Input& input) {
    const std::string_view bytes = input.Take(input.Word() % 1024);
    std::unique_ptr<char[]> text(new char[bytes.size() + 1]);
    std::memcpy(text.get(), bytes.data(), bytes.size());
    text[bytes.size()] = '\0';
    return text;
}

void PutWord(Bytes& bytes, std::size_t offset, DWORD value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void PutText(Bytes& bytes, std::size_t offset, const char* text, std::size_t width) {
    for (std::size_t i = 0; i < width && text[i] != '\0'; ++i) bytes[offset + i] = static_cast<std::uint8_t>(text[i]);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::UseUtilityDouble();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::Input input(data, size);
    const std::uint32_t status = input.DWord();
    const DWORD n1 = Length(input);
    const DWORD n2 = Length(input);
    auto name = Text(input);
    auto dictionary = Text(input);
    auto dataLocations = Text(input);
    NamedDatabaseFlags flags{};
    const std::string_view flagBytes = input.Take(sizeof flags);
    std::memcpy(&flags, flagBytes.data(), flagBytes.size());
    fuzzsupport::ScriptReply(status, {});

    const std::string nameBefore(name.get()), dictionaryBefore(dictionary.get()), dataBefore(dataLocations.get());
    const NamedDatabaseFlags flagsBefore = flags;

    const WORD returned = CreateNamedDatabase(-1, 5, name.get(), &flags, n1, dictionary.get(), n2, dataLocations.get());

    Check(nameBefore == name.get() && dictionaryBefore == dictionary.get() && dataBefore == dataLocations.get() &&
              std::memcmp(&flags, &flagsBefore, sizeof flags) == 0,
          "a creation wrote into the caller's arguments");
    if (n1 > kFieldTextMax || n2 > kFieldTextMax) {
        Check(returned == STATUS_CATALOGUE_NO_MEMORY && fuzzsupport::NoCall(),
              "a creation whose texts the length words cannot carry was sent");
        return 0;
    }
    Check(returned == static_cast<WORD>(status), "the status did not come back unchanged");

    const std::size_t n = strnlen(name.get(), DATABASE_NAME_BUFFER - 1);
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

    const auto& call = fuzzsupport::OnlyCall();
    Check(call.entry == "DBUSetInfo" && call.code == DBU_INFO_CREATE_DATABASE && call.kind == 5,
          "the creation went out as another request");
    Check(call.inLength == expected.size() && call.request == expected,
          "the record sent is not laid out as the name, flags, texts and lengths say");
    return 0;
}
