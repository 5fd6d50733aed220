/*
 * Turns a request's bytes into a RecordRequest and writes replies and name lists back in the same
 * word-and-text layout. ParseRecord checks the lengths before it cuts out any field, and
 * WriteRecordReply takes its offsets from those checked lengths without testing them again. It
 * must therefore be given a request that ParseRecord accepted. CutToRoom shortens the texts of
 * both kinds of reply.
 */
#include "wire_format.h"

#include <algorithm>
#include <cstring>

namespace kstr::upi {
namespace {

constexpr std::size_t kFlagsOffset = 4;
constexpr std::size_t kNameField = 14;

// The text of a field: its bytes up to the first NUL, at most `width` of them.
std::string FieldText(ConstBytes field, std::size_t width) {
    // first() requires width to be no more than the field's size; ParseRecord's size check ensures
    // it.
    auto bytes = field.first(width);
    auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return std::string(bytes.begin(), end);
}

DatabaseFlags ReadFlags(ConstBytes block) {
    return DatabaseFlags{block[0], block[1], block[2], block[3]};
}

void WriteText(Bytes out, std::size_t offset, std::string_view text) {
    std::memcpy(out.data() + offset, text.data(), text.size());
}

}  // namespace

std::optional<std::uint16_t> ReadWord(ConstBytes buffer, std::size_t offset) {
    // The offset is compared first because the unsigned subtraction would wrap for an offset past
    // the end.
    if (offset > buffer.size() || buffer.size() - offset < 2) return std::nullopt;
    return static_cast<std::uint16_t>(buffer[offset] | (buffer[offset + 1] << 8));
}

// The offset is not checked: the caller must have two bytes there.
void WriteWord(Bytes buffer, std::size_t offset, std::uint16_t value) {
    buffer[offset] = static_cast<std::uint8_t>(value & 0xFF);
    buffer[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::optional<RecordRequest> ParseRecord(ConstBytes buffer) {
    if (buffer.size() < kRecordFixedSize) return std::nullopt;
    RecordRequest request;
    request.dataRoom = *ReadWord(buffer, 0);
    request.dictionaryRoom = *ReadWord(buffer, 2);
    const std::uint16_t nameWord = *ReadWord(buffer, kNameField);
    // The word counts itself, the text and one closing byte, so anything under 3 would wrap the
    // width to a huge number.
    if (nameWord < 3) return std::nullopt;
    request.nameWidth = nameWord - 3u;
    request.size = request.nameWidth + request.dictionaryRoom + request.dataRoom + kRecordFixedSize;
    if (request.size > buffer.size()) return std::nullopt;

    // Each field is a word, its text and one byte. With a name width of 20 and rooms of 64 and 64,
    // the data word is at 37, the dictionary word at 104 and the record is 171 bytes long.
    const std::size_t dataField = request.nameWidth + 17;
    const std::size_t dictionaryField = request.nameWidth + request.dataRoom + 20;
    // The sum is wider than 16 bits, so a room above 65532 never matches. The word writes in the
    // reply therefore cannot overflow.
    if (ReadWord(buffer, dataField) != request.dataRoom + 3) return std::nullopt;
    if (ReadWord(buffer, dictionaryField) != request.dictionaryRoom + 3) return std::nullopt;

    request.flags = ReadFlags(buffer.subspan(kFlagsOffset, kFlagsBlockSize));
    request.name = FieldText(buffer.subspan(kNameField + 2), request.nameWidth);
    request.dataLocations = FieldText(buffer.subspan(dataField + 2), request.dataRoom);
    request.dictionary = FieldText(buffer.subspan(dictionaryField + 2), request.dictionaryRoom);
    return request;
}

void WriteRecordReply(const RecordRequest& request, const NamedDatabase& database, Bytes out) {
    const std::string_view data = CutToRoom(database.dataLocations, request.dataRoom);
    const std::string_view dictionary = CutToRoom(database.dictionary, request.dictionaryRoom);
    const std::string_view name = CutToRoom(database.name, request.nameWidth);

    // Zeroing first supplies the NUL after each text and clears what is left of the request. The
    // request's texts are copies, so overwriting its record does not harm them.
    std::fill_n(out.begin(), request.size, std::uint8_t{0});
    WriteWord(out, 0, static_cast<std::uint16_t>(data.size()));
    WriteWord(out, 2, static_cast<std::uint16_t>(dictionary.size()));
    out[kFlagsOffset + 0] = database.flags.bound;
    out[kFlagsOffset + 1] = database.flags.integrityEnforced;
    out[kFlagsOffset + 2] = database.flags.createDictionary;
    out[kFlagsOffset + 3] = database.flags.securityPolicy;
    WriteWord(out, kNameField, static_cast<std::uint16_t>(request.nameWidth + 3));
    WriteText(out, kNameField + 2, name);

    // The data field follows the name; the dictionary field follows the data text as returned.
    const std::size_t dataField = request.nameWidth + 17;
    WriteWord(out, dataField, static_cast<std::uint16_t>(data.size() + 3));
    WriteText(out, dataField + 2, data);
    // With a name width of 20 and 5 bytes of data returned, this word is at 37 + 5 + 3 = 45,
    // whatever room was asked for.
    const std::size_t dictionaryField = dataField + data.size() + 3;
    WriteWord(out, dictionaryField, static_cast<std::uint16_t>(dictionary.size() + 3));
    WriteText(out, dictionaryField + 2, dictionary);
}

std::size_t WriteNameSlots(const std::vector<std::string>& names, Bytes room) {
    std::fill(room.begin(), room.end(), std::uint8_t{0});
    std::size_t written = 0;
    for (const auto& name : names) {
        // A room of 50 takes two names and returns 40. A name of 20 bytes fills its slot and has
        // no NUL.
        if (room.size() - written < kNameSlotSize) break;
        WriteText(room, written, CutToRoom(name, kNameSlotSize));
        written += kNameSlotSize;
    }
    return written;
}

std::string_view CutToRoom(std::string_view text, std::size_t room) {
    if (text.size() <= room) return text;
    // Steps back while the first byte left out is a continuation byte: "aé" (61 C3 A9) cut to 2
    // gives "a".
    std::size_t length = room;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    return text.substr(0, length);
}

}  // namespace kstr::upi
