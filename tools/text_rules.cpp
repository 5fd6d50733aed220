/*
 * Byte-level helpers for comparing, trimming and checking text and for making it printable.
 * PrintableText walks its input one sequence at a time, relying on Utf8SequenceLength to tell
 * valid UTF-8 from stray bytes. The functions share no state, and the view Trim returns points
 * into the caller's characters, so it must not outlive them.
 */
#include "text_rules.h"

#include <cctype>
#include <cstdio>

namespace kstr::tools {
namespace {

bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// U+0080 to U+009F, in UTF-8 "C2 80" to "C2 9F": 0x9B alone is a terminal's CSI.
bool IsC1Control(std::string_view sequence) {
    // Only the upper bound is tested, because PrintableText passes sequences already validated,
    // whose second byte is at least 0x80.
    return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xC2 &&
           static_cast<unsigned char>(sequence[1]) <= 0x9F;
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: tolower is undefined for negative char values other than EOF.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view Trim(std::string_view text) {
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) return {};
    size_t end = text.find_last_not_of(" \t\r");
    // A kept character exists here, so end is valid and not before begin.
    return text.substr(begin, end - begin + 1);
}

std::size_t FirstControlCharacter(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (IsControlByte(static_cast<unsigned char>(text[i]))) return i;
    return std::string_view::npos;
}

std::string ControlCharacterName(char c) {
    switch (c) {
        case '\0': return "NUL";
        case '\n': return "a line break";
        case '\r': return "a carriage return";
        case '\t': return "a tab";
        default: {
            // The longest result, such as "byte 0x1b", takes 9 characters plus the terminator.
            char name[16];
            std::snprintf(name, sizeof(name), "byte 0x%02x", static_cast<unsigned char>(c));
            return name;
        }
    }
}

std::size_t Utf8SequenceLength(std::string_view text) {
    if (text.empty()) return 0;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    size_t length = 0;
    // Some leads narrow this range: E0 9F BF would encode U+07FF, which fits two bytes, and ED A0
    // 80 would be the surrogate U+D800.
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead == 0xE0) length = 3, low = 0xA0;
    else if (lead == 0xED) length = 3, high = 0x9F;
    else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
    else if (lead == 0xF0) length = 4, low = 0x90;
    else if (lead == 0xF4) length = 4, high = 0x8F;
    else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
    else return 0;
    // The size test comes first so that a truncated sequence is rejected before byte(1) is read.
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (!IsContinuation(byte(i))) return 0;
    return length;
}

std::string PrintableText(std::string_view text) {
    std::string printable;
    printable.reserve(text.size());
    while (!text.empty()) {
        size_t length = Utf8SequenceLength(text);
        std::string_view sequence = text.substr(0, length);
        if (length == 0 || (length == 1 && IsControlByte(static_cast<unsigned char>(text[0]))) || IsC1Control(sequence)) {
            printable.push_back('?');
            length = length == 0 ? 1 : length;
        } else {
            printable.append(sequence);
        }
        text.remove_prefix(length);
    }
    return printable;
}

}  // namespace kstr::tools
