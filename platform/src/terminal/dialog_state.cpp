#include "dialog_state.h"

#include "display_text.h"

#include <algorithm>

namespace talterm {

LineState& DialogState::Edit(const talwin::view::ControlView& edit) {
    LineState& line = edits[edit.handle];
    std::wstring text = ToWide(edit.text);
    if (text != line.text) {
        // Text the program put there is shown from its start, as a box shows new text; in the
        // box with the focus the caret waits at its end, where typing goes on.
        line.text = std::move(text);
        line.caret = edit.focused ? static_cast<int>(line.text.size()) : 0;
        line.scroll = 0;
    }
    return line;
}

ListState& DialogState::List(const talwin::view::ControlView& list) {
    ListState& state = lists[list.handle];
    int count = static_cast<int>(list.entries.size());
    state.caret = std::clamp(state.caret, 0, std::max(0, count - 1));
    return state;
}

}  // namespace talterm
