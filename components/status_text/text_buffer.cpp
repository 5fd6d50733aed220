#include "text_buffer.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace kstr::status_text {

TextBuffer::TextBuffer(std::span<char> room) : room_(room) {
    if (!room_.empty()) room_[0] = '\0';
}

TextBuffer& TextBuffer::Append(std::string_view text) {
    if (room_.empty()) return *this;
    const std::size_t free = room_.size() - 1 - length_;
    const std::size_t count = std::min(free, text.size());
    std::copy_n(text.begin(), count, room_.begin() + static_cast<std::ptrdiff_t>(length_));
    length_ += count;
    room_[length_] = '\0';
    return *this;
}

TextBuffer& TextBuffer::Append(std::uint32_t number) {
    std::array<char, 10> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    return Append(std::string_view(digits.data(), static_cast<std::size_t>(result.ptr - digits.data())));
}

}  // namespace kstr::status_text
