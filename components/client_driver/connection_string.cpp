/*
 * Splits a connection string into keyword and value pairs, and writes single pairs back in the
 * same syntax. Reader walks the text once from left to right and stops at the first malformed
 * pair, giving the position and reason instead of a partial list. ComposeAttribute applies the
 * brace rules in reverse, so that a value it writes reads back unchanged.
 */
#include "connection_string.h"

#include <algorithm>
#include <cctype>

namespace kstr::clidr {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Characters that ODBC reserves and that no keyword may hold.
bool IsReservedInKeyword(char c) {
    static constexpr std::string_view kReserved = "[]{}(),;?*=!@";
    // Control characters are refused as well. The cast keeps bytes from 0x80 up from turning
    // negative and being taken for control characters.
    return kReserved.find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 0x20;
}

// The result is a view into the same text, so it lives no longer than that text does.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Holds only a view, so the text must outlive the reader. The position only moves forward, which
// makes a reader good for one Read.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    ParsedString Read() {
        std::vector<Attribute> attributes;
        while (true) {
            SkipBlanks();
            if (AtEnd()) return attributes;
            if (Peek() == ';') {  // an empty pair
                ++pos_;
                continue;
            }
            Attribute attribute;
            if (auto failure = ReadKeyword(attribute.keyword)) return *failure;
            if (auto failure = ReadValue(attribute.value)) return *failure;
            // Repeated keywords are all kept, in order; FindAttribute then picks the first.
            attributes.push_back(std::move(attribute));
        }
    }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    // Needs AtEnd() to be false, so callers test that first.
    char Peek() const { return text_[pos_]; }
    void SkipBlanks() {
        while (!AtEnd() && IsBlank(Peek())) ++pos_;
    }
    MalformedString Fail(std::string_view reason) const { return {pos_, reason}; }

    // "DSN=a;DBQ" fails here at the end of the text, whereas "DBQ;DSN=a" fails at the semicolon,
    // which is a reserved character. Blanks inside a keyword stay; those around it are trimmed.
    std::optional<MalformedString> ReadKeyword(std::string& keyword) {
        const std::size_t start = pos_;
        while (!AtEnd() && Peek() != '=') {
            if (IsReservedInKeyword(Peek())) return Fail("a keyword holds a reserved character");
            ++pos_;
        }
        if (AtEnd()) return Fail("a keyword has no \"=\"");
        keyword = std::string(TrimBlanks(text_.substr(start, pos_ - start)));
        if (keyword.empty()) return Fail("a keyword is empty");
        ++pos_;  // past "="
        return std::nullopt;
    }

    std::optional<MalformedString> ReadValue(std::string& value) {
        SkipBlanks();
        if (!AtEnd() && Peek() == '{') return ReadBracedValue(value);
        const std::size_t start = pos_;
        while (!AtEnd() && Peek() != ';') {
            if (Peek() == '{' || Peek() == '}') return Fail("an unbraced value holds a brace");
            ++pos_;
        }
        value = std::string(TrimBlanks(text_.substr(start, pos_ - start)));
        // The last pair may lack its semicolon.
        if (!AtEnd()) ++pos_;  // past ";"
        return std::nullopt;
    }

    // Between braces everything is literal, semicolons and outer blanks included. For "{a}}b}" the
    // doubled brace adds one "}" and the last one closes, giving "a}b".
    std::optional<MalformedString> ReadBracedValue(std::string& value) {
        ++pos_;  // past "{"
        while (true) {
            if (AtEnd()) return Fail("a braced value has no closing \"}\"");
            const char c = Peek();
            ++pos_;
            if (c != '}') {
                value.push_back(c);
                continue;
            }
            if (!AtEnd() && Peek() == '}') {  // "}}" stands for "}"
                value.push_back('}');
                ++pos_;
                continue;
            }
            break;
        }
        // Only blanks may stand between the closing brace and the semicolon or the end.
        SkipBlanks();
        if (AtEnd()) return std::nullopt;
        if (Peek() != ';') return Fail("text follows a braced value");
        ++pos_;
        return std::nullopt;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

bool NeedsBraces(std::string_view value) {
    if (value.empty()) return false;
    // Without braces, ReadValue would trim these blanks away.
    if (IsBlank(value.front()) || IsBlank(value.back())) return true;
    return value.find_first_of(";{}") != std::string_view::npos;
}

}  // namespace

ParsedString ParseConnectionString(std::string_view text) { return Reader(text).Read(); }

bool SameKeyword(std::string_view a, std::string_view b) {
    // The sizes are compared first, because std::equal reads as many characters from b as a has.
    // The casts are needed since tolower is undefined for negative values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The pointer leads into the caller's vector and holds only until that vector changes or goes
// away.
const Attribute* FindAttribute(const std::vector<Attribute>& attributes, std::string_view keyword) {
    auto found = std::find_if(attributes.begin(), attributes.end(),
                              [&](const Attribute& attribute) { return SameKeyword(attribute.keyword, keyword); });
    return found != attributes.end() ? &*found : nullptr;
}

std::string ComposeAttribute(std::string_view keyword, std::string_view value, Braces braces) {
    std::string text(keyword);
    text.push_back('=');
    if (braces == Braces::WhenNeeded && !NeedsBraces(value)) {
        text.append(value);
    } else {
        text.push_back('{');
        for (char c : value) {
            text.push_back(c);
            // Doubling the closing brace keeps it from ending the value early: "a}b" is written as
            // "{a}}b}". An opening brace needs no doubling.
            if (c == '}') text.push_back('}');
        }
        text.push_back('}');
    }
    text.push_back(';');
    return text;
}

}  // namespace kstr::clidr
