// The texts of the engine statuses, as a user is shown them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kstr::status_text {

// The room a caller gives for a text, its NUL included.
inline constexpr std::size_t kBufferSize = 251;
inline constexpr std::size_t kMaxTextLength = kBufferSize - 1;

// The text of a status the engine or its loader is known to give, if it is one of them.
std::optional<std::string_view> KnownText(std::uint32_t status);

}  // namespace kstr::status_text
