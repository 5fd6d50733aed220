#include "dialog_state.h"

#include "dialog_layout.h"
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

namespace {

// Scrolls `top` so that `caret` is among the `rows` entries shown from it.
int TopShowing(int top, int caret, int rows, int count) {
    if (caret < top) top = caret;
    if (caret >= top + rows) top = caret - rows + 1;
    return std::clamp(top, 0, std::max(0, count - rows));
}

}  // namespace

ListState& DialogState::List(const talwin::view::ControlView& list) {
    ListState& state = lists[list.handle];
    int count = static_cast<int>(list.entries.size());
    state.caret = std::clamp(state.caret, 0, std::max(0, count - 1));
    RECT inside = ListInside(list);
    int rows = std::max(1, static_cast<int>(inside.bottom - inside.top));
    state.top = TopShowing(state.top, state.caret, rows, count);
    int widest = 0;
    for (const auto& entry : list.entries) widest = std::max(widest, DisplayWidth(ToWide(entry)));
    int extent = std::max(widest, list.horizontalExtent);
    int room = static_cast<int>(inside.right - inside.left) - ListMarkWidth(list);
    state.scroll = std::clamp(state.scroll, 0, std::max(0, extent - room));
    return state;
}

void DropDownState::KeepHighlightInSight(int rows, int count) {
    highlight = std::clamp(highlight, 0, std::max(0, count - 1));
    top = TopShowing(top, highlight, std::max(1, rows), count);
}

}  // namespace talterm
