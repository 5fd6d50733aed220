#include "dialog_state.h"

#include "display_text.h"

#include <algorithm>

namespace talterm {

// The closed part of a drop-down list, in dialog units: the rest of its height is the list.
constexpr int kComboFieldHeight = 12;
constexpr int kFewestDropDownRows = 3;

LineState& DialogState::Edit(const talwin::view::ControlView& edit) {
    LineState& line = edits[edit.handle];
    std::wstring text = ToWide(edit.text);
    if (text != line.text) {
        line.text = std::move(text);
        line.caret = static_cast<int>(line.text.size());
    }
    return line;
}

ListState& DialogState::List(const talwin::view::ControlView& list) {
    ListState& state = lists[list.handle];
    int count = static_cast<int>(list.entries.size());
    state.caret = std::clamp(state.caret, 0, std::max(0, count - 1));
    return state;
}

void DialogState::Forget(HWND control) {
    edits.erase(control);
    lists.erase(control);
    if (dropDown.combo == control) dropDown = DropDownState{};
}

int TextRow(const talwin::view::DialogView& dialog, const talwin::view::ControlView& control, int height) {
    int top = control.units.top;
    int bottom = height > 0 ? top + height : static_cast<int>(control.units.bottom);
    int row = static_cast<int>(dialog.client.top) + (top + bottom - 1) / 16;
    int last = std::max(static_cast<int>(control.cells.top), static_cast<int>(control.cells.bottom) - 1);
    return std::clamp(row, static_cast<int>(control.cells.top), last);
}

RECT DropDownCells(const talwin::view::DialogView& dialog, const talwin::view::ControlView& combo) {
    int field = TextRow(dialog, combo, kComboFieldHeight);
    int count = static_cast<int>(combo.entries.size());
    int room = std::max(kFewestDropDownRows, static_cast<int>(combo.cells.bottom) - field - 1);
    int rows = std::max(1, std::min(count, room));
    // The frame around the entries takes a cell on each side.
    return RECT{combo.cells.left, field + 1, combo.cells.right, field + 1 + rows + 2};
}

}  // namespace talterm
