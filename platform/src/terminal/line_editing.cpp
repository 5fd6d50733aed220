/*
 * Applies keys to one line of text whose characters, caret and scroll offset belong to the caller.
 * ApplyLineKey edits or moves and reports the outcome; ScrollLineToCaret then adjusts the offset
 * to the field's width. Both clamp the caret first, so the text may be replaced between calls
 * without correcting it.
 */
#include "line_editing.h"

#include "curses.h"
#include "display_text.h"

#include <algorithm>
#include <cwctype>

namespace talterm {

LineEdit ApplyLineKey(LineState& line, const Key& key, int limit) {
    int length = static_cast<int>(line.text.size());
    line.caret = std::clamp(line.caret, 0, length);
    if (key.alt) return LineEdit::Unhandled;
    if (key.kind == Key::Kind::Code) {
        switch (key.code) {
            case KEY_LEFT:
                // At either end of the text an arrow goes back to the caller as Unhandled, whereas
                // Backspace or Delete with nothing to remove is swallowed as Moved.
                if (line.caret == 0) return LineEdit::Unhandled;
                --line.caret;
                return LineEdit::Moved;
            case KEY_RIGHT:
                if (line.caret == length) return LineEdit::Unhandled;
                ++line.caret;
                return LineEdit::Moved;
            case KEY_HOME: line.caret = 0; return LineEdit::Moved;
            case KEY_END: line.caret = length; return LineEdit::Moved;
            case KEY_BACKSPACE:
                if (line.caret == 0) return LineEdit::Moved;
                line.text.erase(--line.caret, 1);
                return LineEdit::Changed;
            case KEY_DC:
                if (line.caret == length) return LineEdit::Moved;
                line.text.erase(line.caret, 1);
                return LineEdit::Changed;
            default: return LineEdit::Unhandled;
        }
    }
    if (key.kind != Key::Kind::Char) return LineEdit::Unhandled;
    wchar_t character = key.character;
    if (character == 127 || character == 8) {
        if (line.caret == 0) return LineEdit::Moved;
        line.text.erase(--line.caret, 1);
        return LineEdit::Changed;
    }
    if (character == 21) {  // Ctrl+U: the whole line
        if (line.text.empty()) return LineEdit::Moved;
        line.text.clear();
        line.caret = 0;
        return LineEdit::Changed;
    }
    if (character == 1) { line.caret = 0; return LineEdit::Moved; }       // Ctrl+A
    if (character == 5) { line.caret = length; return LineEdit::Moved; }  // Ctrl+E
    if (!std::iswprint(character)) return LineEdit::Unhandled;
    // The limit is checked after the control characters, so a full line can still be erased or
    // moved through.
    if (limit > 0 && length >= limit) return LineEdit::Moved;  // refused, as the box refuses it
    line.text.insert(line.text.begin() + line.caret, character);
    ++line.caret;
    return LineEdit::Changed;
}

void ScrollLineToCaret(LineState& line, int width) {
    int length = static_cast<int>(line.text.size());
    line.caret = std::clamp(line.caret, 0, length);
    // An offset beyond the caret is pulled back to it, which also keeps the length passed to
    // substr from going negative.
    line.scroll = std::clamp(line.scroll, 0, line.caret);
    if (width < 1) width = 1;
    // Leave the cell after the caret free so that typing at the end shows where it goes.
    while (line.scroll < line.caret &&
           DisplayWidth(std::wstring_view(line.text).substr(line.scroll, line.caret - line.scroll)) > width - 1)
        ++line.scroll;
}

}  // namespace talterm
