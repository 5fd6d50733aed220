#include "json_text.h"

#include "text_rules.h"

#include <cstdio>

namespace kstr::tools {
namespace {

// The code point of one valid UTF-8 sequence below U+0800, else a value above the controls.
unsigned CodePoint(std::string_view sequence) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(sequence[i]); };
    if (sequence.size() == 1) return byte(0);
    if (sequence.size() == 2) return (byte(0) & 0x1Fu) << 6 | (byte(1) & 0x3Fu);
    return 0x800;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    while (!text.empty()) {
        unsigned char c = static_cast<unsigned char>(text.front());
        size_t length = 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                length = Utf8SequenceLength(text);
                if (length == 0) {
                    out += "\\ufffd";
                    length = 1;
                } else if (unsigned code = CodePoint(text.substr(0, length)); code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
                    // Valid JSON either way; escaped, a control character never reaches the
                    // terminal the output is shown on.
                    char escape[8];
                    std::snprintf(escape, sizeof(escape), "\\u%04x", code);
                    out += escape;
                } else {
                    out.append(text.substr(0, length));
                }
        }
        text.remove_prefix(length);
    }
    out.push_back('"');
}

}  // namespace kstr::tools
