/*
 * Scans labels byte by byte; the three functions agree that "&&" is a literal ampersand and that a
 * single "&" at the very end counts for nothing.
 */
#include "mnemonic_text.h"

#include <cctype>

namespace desktop {

// "Save && &my_file" gives "Save & _my__file".
std::string GtkMnemonicLabel(std::string_view text) {
    std::string label;
    label.reserve(text.size() + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                label += '&';
                ++i;
            } else if (i + 1 < text.size()) {
                label += '_';
            }
        } else if (c == '_') {
            label += "__";
        } else {
            label += c;
        }
    }
    return label;
}

std::string PlainLabel(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                plain += '&';
                ++i;
            }
            continue;
        }
        plain += text[i];
    }
    // The blanks a template pads a label with are no part of its name.
    std::size_t first = plain.find_first_not_of(" \t");
    // Blanks alone give an empty string; past this line a last non-blank is sure to be found.
    if (first == std::string::npos) return {};
    plain.erase(plain.find_last_not_of(" \t") + 1);
    plain.erase(0, first);
    return plain;
}

// The first mnemonic decides: "R&&D &Key" gives 'k'.
char MnemonicLetter(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        // Unsigned first, as std::tolower must not be given a negative value. A byte of 0x80 or
        // more gives 0, and no later "&" is tried.
        auto letter = static_cast<unsigned char>(text[i + 1]);
        return letter < 0x80 ? static_cast<char>(std::tolower(letter)) : 0;
    }
    return 0;
}

}  // namespace desktop
