// Texts handed back in a caller's buffer: cut to the buffer's size with the NUL inside it,
// and the whole length reported, as ODBC wants.
#pragma once

#include <sql.h>

#include <cstring>
#include <limits>
#include <string_view>

namespace kstr::clidr {

// Copies `text` into `buffer` of `size` bytes (nothing when the buffer is null or has no
// room). True when the text had to be cut.
inline bool CopyOutText(std::string_view text, SQLPOINTER buffer, SQLLEN size) {
    if (buffer == nullptr || size <= 0) return buffer != nullptr && !text.empty();
    auto* out = static_cast<char*>(buffer);
    const auto room = static_cast<std::size_t>(size - 1);
    const std::size_t copied = text.size() < room ? text.size() : room;
    std::memcpy(out, text.data(), copied);
    out[copied] = '\0';
    return copied < text.size();
}

// A length stored in a caller's length cell of type Length, never beyond what that type holds.
template <typename Length>
void StoreLength(Length* cell, std::size_t length) {
    if (cell == nullptr) return;
    constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<Length>::max());
    *cell = static_cast<Length>(length < kMax ? length : kMax);
}

// A length given with a text argument: SQL_NTS, or a count that must not be negative.
inline bool TextArgument(const SQLCHAR* text, SQLLEN length, std::string_view& out) {
    if (text == nullptr) {
        out = {};
        return length == 0 || length == SQL_NTS;
    }
    if (length == SQL_NTS) {
        out = std::string_view(reinterpret_cast<const char*>(text));
        return true;
    }
    if (length < 0) return false;
    out = std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
    return true;
}

}  // namespace kstr::clidr
