// The library's "ANSI" text (multibyte, in the front end's locale) as the wide characters the
// screen is drawn in, and the measures of text in terminal cells. Every function reads and
// writes in the calling thread's locale: call them inside a LocaleScope.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talterm {

// A byte that starts no valid character becomes U+FFFD, so that broken text still shows.
std::wstring ToWide(std::string_view ansi);
// A character the locale cannot encode becomes "?".
std::string ToAnsi(std::wstring_view wide);

// Cells a character takes on screen: 0 for a combining mark, 2 for a wide one; a control
// character or one the terminal cannot show takes 1 (it is drawn as a replacement).
int CellWidth(wchar_t character);
int DisplayWidth(std::wstring_view text);
// The longest start of `text` that fits in `cells`.
std::wstring_view FitWidth(std::wstring_view text, int cells);
// The text cut into lines of at most `cells` cells: at its line breaks, then between words,
// and inside a word only when the word alone is wider than a line.
std::vector<std::wstring> WrapText(std::wstring_view text, int cells);

// A control's text with its "&" mnemonic: "&&" stands for "&", and the character after a
// single "&" is the mnemonic (its index in `text`, or -1).
struct Label {
    std::wstring text;
    int mnemonic = -1;
};
Label ParseMnemonic(std::wstring_view text);

}  // namespace talterm
