// The work of each exported entry: pointers checked against their lengths, spans handed to
// engine_entries.cpp, and anything thrown turned into a status. The exported functions under
// their decorated names (exports.cpp) only call these, so that their own code stays a single
// straight block.
#pragma once

#include <cstdint>

namespace kstr::upi {

std::uint32_t GetInfoEntry(std::uint16_t info, std::uint32_t inLength, void* in, std::uint32_t outLength,
                           void* out) noexcept;
std::uint32_t SetInfoEntry(std::uint16_t info, std::uint32_t length, void* data) noexcept;
std::uint32_t GetVersionEntry(std::uint16_t kind, std::uint16_t code, std::uint32_t length, void* data) noexcept;
std::uint32_t ConnectEntry(std::uint16_t kind, void* session) noexcept;
std::uint32_t DisconnectEntry(std::int32_t session) noexcept;
std::uint32_t StartEntry(void* cell) noexcept;
std::uint32_t StopEntry(void* cell) noexcept;
int StartCountEntry() noexcept;

}  // namespace kstr::upi
