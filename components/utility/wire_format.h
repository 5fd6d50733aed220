// The buffers of the catalogue requests, read and written byte for byte (little-endian).
// Nothing here reads or writes outside the span it is given.
#pragma once

#include "named_database.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kstr::upi {

using Bytes = std::span<std::uint8_t>;
using ConstBytes = std::span<const std::uint8_t>;

inline constexpr std::size_t kFlagsBlockSize = 10;
inline constexpr std::size_t kRecordFixedSize = 23;
inline constexpr std::size_t kNameSlotSize = 20;

std::optional<std::uint16_t> ReadWord(ConstBytes buffer, std::size_t offset);
void WriteWord(Bytes buffer, std::size_t offset, std::uint16_t value);

// A named-database record as a request carries it (info codes 4113 and 4116).
struct RecordRequest {
    std::size_t size = 0;           // N + n1 + n2 + 23
    std::size_t nameWidth = 0;      // N
    std::size_t dictionaryRoom = 0; // n1
    std::size_t dataRoom = 0;       // n2
    std::string name;               // each text up to its NUL inside its field
    std::string dictionary;
    std::string dataLocations;
    DatabaseFlags flags;
};

// The record at the start of `buffer`, or nothing when the buffer is too small for the
// lengths it holds or its length words disagree with one another.
std::optional<RecordRequest> ParseRecord(ConstBytes buffer);

// Writes a lookup's reply over the request's record in `out` (at least request.size bytes):
// the name keeps its place and width, each text is cut to the room that the request gave.
void WriteRecordReply(const RecordRequest& request, const NamedDatabase& database, Bytes out);

// Fills `room` with as many whole names as fit, each in a NUL-filled 20-byte slot, and zeros
// after them. Returns the bytes of names written.
std::size_t WriteNameSlots(const std::vector<std::string>& names, Bytes room);

// The text cut to at most `room` bytes, never inside a UTF-8 character.
std::string_view CutToRoom(std::string_view text, std::size_t room);

}  // namespace kstr::upi
