#include "text_buffer.h"

#include <algorithm>
#include <array>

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

// Digits by hand: the library's one export must stay its only dynamic symbol, and the
// standard conversion leaves a process-unique table behind.
TextBuffer& TextBuffer::Append(std::uint32_t number) {
    std::array<char, 10> digits{};
    std::size_t first = digits.size();
    do {
        digits[--first] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    return Append(std::string_view(digits.data() + first, digits.size() - first));
}

}  // namespace kstr::status_text
