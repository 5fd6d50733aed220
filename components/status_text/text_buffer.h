// Writing a text into a caller's fixed buffer: never past its end, always NUL-terminated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kstr::status_text {

class TextBuffer {
public:
    // The buffer's whole room, NUL included; an empty span takes nothing.
    explicit TextBuffer(std::span<char> room);

    // Appends as much of `text` as fits before the final NUL.
    TextBuffer& Append(std::string_view text);
    TextBuffer& Append(std::uint32_t number);

    std::size_t Length() const { return length_; }

private:
    std::span<char> room_;
    std::size_t length_ = 0;
};

}  // namespace kstr::status_text
