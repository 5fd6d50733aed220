// The terminal front end's text pieces: the library's ANSI text as screen characters, their
// widths, wrapping, mnemonics, and editing a line as an edit box does.
#include "display_text.h"
#include "line_editing.h"
#include "locale_scope.h"

#include "curses.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace talterm;

class TerminalText : public ::testing::Test {
protected:
    // Runs once before the first fixture object is built, so LANG already has this value when each
    // test constructs its locale_. The final 1 overwrites a LANG inherited from the caller.
    static void SetUpTestSuite() { setenv("LANG", "C.UTF-8", 1); }
    LocaleScope locale_;
};

TEST_F(TerminalText, AnsiTextBecomesScreenCharactersAndBack) {
    // C3 A9 is one character in UTF-8, so nine bytes become seven characters.
    EXPECT_EQ(ToWide("Soci\xC3\xA9t\xC3\xA9"), L"Soci\u00E9t\u00E9");
    // A broken byte shows as a replacement and does not swallow what follows it.
    EXPECT_EQ(ToWide("a\xC3(b\xE6\x97"), L"a\uFFFD(b\uFFFD\uFFFD");
    EXPECT_EQ(ToAnsi(L"\u6771\u4EAC \u00AB"), "\xE6\x9D\xB1\xE4\xBA\xAC \xC2\xAB");
    // Each ideograph takes two cells: 2 + 2 + 1 + 1 = 6.
    EXPECT_EQ(DisplayWidth(L"\u6771\u4EAC x"), 6);
    // The second ideograph would end at cell 4, so the result stops at width 2 and leaves one cell
    // unused.
    EXPECT_EQ(FitWidth(L"\u6771\u4EACx", 3), L"\u6771") << "a wide character is never cut in half";
}

TEST_F(TerminalText, WrapsAtBreaksThenBetweenWordsThenInsideLongWords) {
    struct Row {
        const wchar_t* text;
        int width;
        std::vector<std::wstring> lines;
    };
    // "one two" fills exactly 7 cells and the space at the break is dropped. An empty line between
    // two newlines survives, and the last row shows that width counts cells: two ideographs fill
    // 4.
    for (const Row& row : {Row{L"one two three", 7, {L"one two", L"three"}},
                           Row{L"Data source X already exists.\nOverwrite?", 40, {L"Data source X already exists.", L"Overwrite?"}},
                           Row{L"abcdefghij", 4, {L"abcd", L"efgh", L"ij"}},
                           Row{L"a\n\nb", 10, {L"a", L"", L"b"}},
                           Row{L"\u6771\u4EAC\u6771", 4, {L"\u6771\u4EAC", L"\u6771"}}}) {
        EXPECT_EQ(WrapText(row.text, row.width), row.lines) << std::string(ToAnsi(row.text));
    }
}

TEST_F(TerminalText, MnemonicIsTheCharacterAfterASingleAmpersand) {
    struct Row {
        const wchar_t* text;
        const wchar_t* shown;
        int mnemonic;
    };
    // The mnemonic is an index into the shown text, after the ampersands are gone. In "&&&Both"
    // the first pair leaves a literal ampersand at 0 and the third marks the B, now at 1.
    for (const Row& row : {Row{L"&Create...", L"Create...", 0}, Row{L"B&rowse...", L"Browse...", 1},
                           Row{L"Fish && Chips", L"Fish & Chips", -1}, Row{L"OK", L"OK", -1},
                           Row{L"Trailing&", L"Trailing", -1}, Row{L"&&&Both", L"&Both", 1}}) {
        Label label = ParseMnemonic(row.text);
        EXPECT_EQ(label.text, row.shown);
        EXPECT_EQ(label.mnemonic, row.mnemonic) << ToAnsi(row.text);
    }
}

// Control characters such as 127 and 21 also arrive this way; only curses KEY_ values go through
// Code.
Key Char(wchar_t character) {
    Key key;
    key.kind = Key::Kind::Char;
    key.character = character;
    return key;
}

Key Code(int code) {
    Key key;
    key.kind = Key::Kind::Code;
    key.code = code;
    return key;
}

TEST_F(TerminalText, LineEditsAtTheCaretAndStopsAtItsLimit) {
    LineState line{L"Dem", 3, 0};
    // A limit of 0 means no limit, since this line already holds three characters and still grows.
    EXPECT_EQ(ApplyLineKey(line, Char(L'o'), 0), LineEdit::Changed);
    EXPECT_EQ(line.text, L"Demo");
    EXPECT_EQ(ApplyLineKey(line, Code(KEY_HOME), 0), LineEdit::Moved);
    EXPECT_EQ(ApplyLineKey(line, Char(L'\u00C9'), 0), LineEdit::Changed);
    EXPECT_EQ(line.text, L"\u00C9Demo");
    EXPECT_EQ(line.caret, 1);
    // Delete takes the D at index 1 and leaves the caret there, so the 127 that follows removes
    // the character before it.
    EXPECT_EQ(ApplyLineKey(line, Code(KEY_DC), 0), LineEdit::Changed);
    EXPECT_EQ(line.text, L"\u00C9emo");
    EXPECT_EQ(ApplyLineKey(line, Char(127), 0), LineEdit::Changed);
    EXPECT_EQ(line.text, L"emo");
    EXPECT_EQ(ApplyLineKey(line, Char(127), 0), LineEdit::Moved) << "nothing before the caret";
    EXPECT_EQ(ApplyLineKey(line, Code(KEY_LEFT), 0), LineEdit::Unhandled) << "the caret is at the start";
    EXPECT_EQ(ApplyLineKey(line, Char(L'x'), 3), LineEdit::Moved) << "the limit refuses typing";
    EXPECT_EQ(line.text, L"emo");
    // The caret is at 0 here, so Ctrl+U (21) clears the whole line and not just the part before
    // the caret.
    EXPECT_EQ(ApplyLineKey(line, Char(21), 0), LineEdit::Changed);
    EXPECT_EQ(line.text, L"");
    EXPECT_EQ(ApplyLineKey(line, Char(L'\t'), 0), LineEdit::Unhandled) << "Tab is for the dialog";
}

TEST_F(TerminalText, LineScrollsToKeepTheCaretInSight) {
    LineState line{L"0123456789abcdef", 16, 0};
    ScrollLineToCaret(line, 6);
    // With six cells, scroll 11 shows characters 11 to 15 and leaves the sixth cell for the caret
    // at 16.
    EXPECT_EQ(line.scroll, 11) << "the caret and the cell after it are in sight";
    line.caret = 3;
    ScrollLineToCaret(line, 6);
    // The caret lay left of the scroll position kept from the first call, so the view moves back
    // just far enough to put it in the first cell.
    EXPECT_EQ(line.scroll, 3);
}

}  // namespace
