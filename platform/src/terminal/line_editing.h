// Editing one line of text as an edit box does: the caret moves with the arrows, Home and End,
// Backspace and Delete remove a character, printable characters are inserted at the caret.
// `limit` is the most characters the line may hold (0: no limit of its own); typing beyond it
// is refused, as a box's text limit stops typing.
#pragma once

#include "terminal_screen.h"

#include <string>

namespace talterm {

struct LineState {
    std::wstring text;
    int caret = 0;   // in characters
    int scroll = 0;  // the first character shown
};

enum class LineEdit { Unhandled, Moved, Changed };

LineEdit ApplyLineKey(LineState& line, const Key& key, int limit);

// Keeps the caret inside the text and in sight of a field `width` cells wide.
void ScrollLineToCaret(LineState& line, int width);

}  // namespace talterm
