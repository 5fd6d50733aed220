/*
 * Converts text between UTF-8 and the multibyte encoding of a locale picked from the environment.
 * When that locale is itself UTF-8, outgoing text is only repaired and incoming text is copied as
 * it is. Otherwise the text goes character by character through wchar_t, under a locale set for
 * the calling thread alone. PutUtf8 and NextUtf8 do the encoding and decoding, and turn whatever
 * is not a valid character into U+FFFD.
 */
#include "wire_text.h"

#include <langinfo.h>
#include <locale.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace talwin::graphical {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The library's own LC_CTYPE, as the terminal front end reads text in: the user's, or C.UTF-8
// where that is C or POSIX.
locale_t LibraryLocale() {
    // Chosen once, on first use, so later changes to the environment have no effect. The first
    // variable that is set and not empty decides, even if newlocale then rejects its name: in that
    // case C.UTF-8 is tried and then C, not the next variable.
    static locale_t locale = [] {
        std::string name = "C";
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* value = std::getenv(variable);
            if (value != nullptr && *value != '\0') {
                name = value;
                break;
            }
        }
        locale_t made = nullptr;
        if (name != "C" && name != "POSIX") made = newlocale(LC_CTYPE_MASK, name.c_str(), nullptr);
        if (made == nullptr) made = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        if (made == nullptr) made = newlocale(LC_CTYPE_MASK, "C", nullptr);
        return made;
    }();
    return locale;
}

bool LibraryTextIsUtf8() {
    static bool utf8 = [] {
        locale_t locale = LibraryLocale();
        const char* codeset = locale != nullptr ? nl_langinfo_l(CODESET, locale) : nullptr;
        return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    }();
    return utf8;
}

// Switches the calling thread to the library's locale and puts the earlier one back on leaving,
// since mbrtowc and wcrtomb follow the current locale. Other threads keep theirs. It cannot be
// copied, so the restore happens once.
class LocaleScope {
public:
    LocaleScope() : previous_(LibraryLocale() != nullptr ? uselocale(LibraryLocale()) : nullptr) {}
    ~LocaleScope() {
        if (previous_ != nullptr) uselocale(previous_);
    }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    locale_t previous_;
};

// Surrogates and values past 0x10FFFF have no UTF-8 form, so they are replaced before the length
// is chosen. For example, 0x20AC is below 0x10000 and becomes E2 82 AC.
void PutUtf8(std::string& out, char32_t code) {
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = kReplacement;
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// The character that starts `text` at `at`, moving `at` past it; a byte that starts no valid
// sequence is a character of its own, the replacement character.
char32_t NextUtf8(std::string_view text, std::size_t& at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char first = byte(at);
    std::size_t length = first < 0x80 ? 1 : (first >> 5) == 0x6 ? 2 : (first >> 4) == 0xE ? 3 : (first >> 3) == 0x1E ? 4 : 0;
    // Only one byte is skipped on a fault, so the bytes after it get their own chance: E2 41 gives
    // the replacement character and then A.
    if (length == 0 || at + length > text.size()) {
        ++at;
        return kReplacement;
    }
    // The mask strips the length bits from the lead byte: for length 3, 0x7F >> 3 leaves the low
    // four bits.
    char32_t code = length == 1 ? first : first & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return kReplacement;
        }
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses a character written in more bytes than it needs. C0 AF decodes to 0x2F, below the
    // 0x80 that two bytes must reach, so both bytes end up replaced.
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++at;
        return kReplacement;
    }
    at += length;
    return code;
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) PutUtf8(out, NextUtf8(text, at));
    return out;
}

}  // namespace

std::string Utf8FromWide(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    // Each wchar_t is taken as a whole code point, as on Linux, so surrogate pairs are not joined.
    for (wchar_t wide : text) PutUtf8(out, static_cast<char32_t>(wide));
    return out;
}

std::string ToWireText(std::string_view libraryText) {
    if (LibraryTextIsUtf8()) return ValidUtf8(libraryText);
    LocaleScope locale;
    std::string out;
    std::mbstate_t state{};
    for (std::size_t at = 0; at < libraryText.size();) {
        wchar_t wide = 0;
        std::size_t used = std::mbrtowc(&wide, libraryText.data() + at, libraryText.size() - at, &state);
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) {
            // After a failure the conversion state is unspecified or holds half a character, so it
            // is cleared before trying again one byte further on.
            state = std::mbstate_t{};
            PutUtf8(out, kReplacement);
            ++at;
            continue;
        }
        PutUtf8(out, static_cast<char32_t>(wide));
        // mbrtowc returns 0 for a NUL character, which still takes up one byte; without the 1 the
        // loop would never end.
        at += used == 0 ? 1 : used;
    }
    return out;
}

std::string FromWireText(std::string_view utf8) {
    if (LibraryTextIsUtf8()) return std::string(utf8);
    LocaleScope locale;
    std::string out;
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t code = NextUtf8(utf8, at);
        std::size_t made = std::wcrtomb(bytes, static_cast<wchar_t>(code), &state);
        if (made == static_cast<std::size_t>(-1)) {
            state = std::mbstate_t{};
            out.push_back('?');
            continue;
        }
        out.append(bytes, made);
    }
    return out;
}

}  // namespace talwin::graphical
