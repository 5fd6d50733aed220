/*
 * Converts text between the locale's multibyte form and wide characters, and measures and cuts it
 * by terminal cells. CellWidth is the one source of widths: DisplayWidth sums it and FitWidth cuts
 * by it, so the wrapping built on both agrees with what is measured elsewhere. WrapText splits
 * text at line breaks and hands each paragraph to WrapParagraph, which appends its lines to the
 * same vector.
 */
#include "display_text.h"

#include <climits>
#include <cwchar>

namespace talterm {

std::wstring ToWide(std::string_view ansi) {
    std::wstring wide;
    wide.reserve(ansi.size());
    std::mbstate_t state{};
    size_t at = 0;
    while (at < ansi.size()) {
        wchar_t character = 0;
        size_t length = std::mbrtowc(&character, ansi.data() + at, ansi.size() - at, &state);
        // The two values mean an invalid sequence and one cut off by the end of the text. Either
        // way one byte is skipped and the state reset, since it can't be relied on after a
        // failure.
        if (length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2)) {
            wide.push_back(L'\uFFFD');
            state = std::mbstate_t{};
            ++at;
            continue;
        }
        if (length == 0) break;  // an embedded NUL ends the text, as for the library
        wide.push_back(character);
        at += length;
    }
    return wide;
}

std::string ToAnsi(std::wstring_view wide) {
    std::string ansi;
    ansi.reserve(wide.size());
    std::mbstate_t state{};
    char buffer[MB_LEN_MAX];
    for (wchar_t character : wide) {
        size_t length = std::wcrtomb(buffer, character, &state);
        if (length == static_cast<size_t>(-1)) {
            ansi.push_back('?');
            state = std::mbstate_t{};
            continue;
        }
        ansi.append(buffer, length);
    }
    return ansi;
}

int CellWidth(wchar_t character) {
    int width = ::wcwidth(character);
    return width < 0 ? 1 : width;
}

int DisplayWidth(std::wstring_view text) {
    int width = 0;
    for (wchar_t character : text) width += CellWidth(character);
    return width;
}

std::wstring_view FitWidth(std::wstring_view text, int cells) {
    int used = 0;
    size_t count = 0;
    for (; count < text.size(); ++count) {
        int width = CellWidth(text[count]);
        // A wide character that would straddle the limit stays out: two of them in 3 cells give
        // one. A combining mark has width 0, so it stays with the last character that fits.
        if (used + width > cells) break;
        used += width;
    }
    return text.substr(0, count);
}

namespace {

// Fills lines greedily. With 5 cells, "ab cdefghi" gives "ab", "cdefg" and "hi".
void WrapParagraph(std::wstring_view paragraph, int cells, std::vector<std::wstring>& lines) {
    std::wstring line;
    int lineWidth = 0;
    size_t at = 0;
    while (at < paragraph.size()) {
        size_t wordEnd = paragraph.find(L' ', at);
        if (wordEnd == std::wstring_view::npos) wordEnd = paragraph.size();
        std::wstring_view word = paragraph.substr(at, wordEnd - at);
        int wordWidth = DisplayWidth(word);
        if (!line.empty() && lineWidth + 1 + wordWidth > cells) {
            lines.push_back(std::move(line));
            line.clear();
            lineWidth = 0;
        }
        // Two spaces in a row make an empty word, which adds its space here, so inner runs survive
        // while spaces at the start of a line are dropped.
        if (!line.empty()) {
            line.push_back(L' ');
            ++lineWidth;
        }
        while (wordWidth > cells - lineWidth && !word.empty()) {
            // A word wider than a whole line is broken where the line ends.
            std::wstring_view head = FitWidth(word, cells - lineWidth);
            // A two-cell character in a one-cell line would never fit; taking it anyway keeps the
            // loop moving.
            if (head.empty() && line.empty()) head = word.substr(0, 1);
            line.append(head);
            lines.push_back(std::move(line));
            line.clear();
            lineWidth = 0;
            word.remove_prefix(head.size());
            wordWidth = DisplayWidth(word);
        }
        line.append(word);
        lineWidth += wordWidth;
        at = wordEnd + 1;
    }
    // Pushed even when empty, so a blank line in the text stays a line.
    lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::wstring> WrapText(std::wstring_view text, int cells) {
    std::vector<std::wstring> lines;
    if (cells < 1) cells = 1;
    size_t at = 0;
    while (true) {
        size_t end = text.find(L'\n', at);
        std::wstring_view paragraph = text.substr(at, end == std::wstring_view::npos ? std::wstring_view::npos : end - at);
        if (!paragraph.empty() && paragraph.back() == L'\r') paragraph.remove_suffix(1);
        WrapParagraph(paragraph, cells, lines);
        if (end == std::wstring_view::npos) break;
        at = end + 1;
    }
    return lines;
}

Label ParseMnemonic(std::wstring_view text) {
    Label label;
    label.text.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] != L'&') {
            label.text.push_back(text[at]);
            continue;
        }
        if (at + 1 >= text.size()) break;  // a lone "&" at the end shows nothing
        if (text[at + 1] == L'&') {
            label.text.push_back(L'&');
        } else {
            // Only the first mnemonic counts, though later single "&" are removed too: "a&&b&c"
            // becomes "a&bc" with index 3.
            if (label.mnemonic < 0) label.mnemonic = static_cast<int>(label.text.size());
            label.text.push_back(text[at + 1]);
        }
        ++at;
    }
    return label;
}

}  // namespace talterm
