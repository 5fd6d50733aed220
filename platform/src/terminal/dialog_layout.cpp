/*
 * Turns a dialog's template geometry into terminal cells: the row each control's text takes, where
 * a field starts and where text must stop. The constructor works in passes whose order matters:
 * every control gets its own row, then buttons and labels move to the row of a field, and labels
 * may push that field's start. Text limits come last because they depend on the final rows and
 * field starts. The lookups afterwards only read these results, and the DialogView must outlive
 * the layout, which keeps a reference to it.
 */
#include "dialog_layout.h"

#include "display_text.h"

#include <algorithm>
#include <climits>

namespace talterm {
namespace {

using talwin::view::ControlKind;
using talwin::view::ControlView;
using talwin::view::DialogView;

// A floor on the room for an open list, not on its length: a list with one entry still gets one
// row.
constexpr int kFewestDropDownRows = 3;
// A box keeps at least this many cells of its field when a label pushes it.
constexpr int kNarrowestField = 6;

bool IsField(const ControlView& control) {
    return control.kind == ControlKind::Edit || control.kind == ControlKind::ComboBox;
}

// The control's line in dialog units: a drop-down list's closed part, else all of it.
int LineTop(const ControlView& control) { return control.units.top; }
int LineBottom(const ControlView& control) {
    if (control.kind == ControlKind::ComboBox) return control.units.top + kComboFieldHeight;
    return control.units.bottom;
}

// Eight vertical dialog units make a row, so a line from unit 20 to 34 has its middle at 27 and
// lands on client row 3. Even for a control without height, last is not less than the top, as
// std::clamp needs ordered bounds.
int OwnRow(const DialogView& dialog, const ControlView& control) {
    int middle = (LineTop(control) + LineBottom(control)) / 2;
    int row = static_cast<int>(dialog.client.top) + middle / 8;
    int last = std::max(static_cast<int>(control.cells.top), static_cast<int>(control.cells.bottom) - 1);
    return std::clamp(row, static_cast<int>(control.cells.top), last);
}

// The box a label stands before: the nearest one to its right whose line meets the label's.
int LabelledField(const DialogView& dialog, size_t label) {
    const ControlView& text = dialog.controls[label];
    int best = -1;
    for (size_t index = 0; index < dialog.controls.size(); ++index) {
        const ControlView& field = dialog.controls[index];
        if (!field.visible || !IsField(field) || field.units.left <= text.units.left) continue;
        // Lines that merely touch do not meet. Of two equally near fields, the earlier in the
        // template wins below.
        if (LineTop(field) >= LineBottom(text) || LineTop(text) >= LineBottom(field)) continue;
        if (best < 0 || field.units.left < dialog.controls[best].units.left) best = static_cast<int>(index);
    }
    return best;
}

int TrimmedWidth(const std::string& text) {
    std::wstring shown = ParseMnemonic(ToWide(text)).text;
    while (!shown.empty() && shown.back() == L' ') shown.pop_back();
    return DisplayWidth(shown);
}

}  // namespace

DialogLayout::DialogLayout(const DialogView& dialog) : dialog_(dialog), places_(dialog.controls.size()) {
    const auto& controls = dialog.controls;
    for (size_t index = 0; index < controls.size(); ++index) {
        places_[index].row = OwnRow(dialog, controls[index]);
        places_[index].fieldLeft = controls[index].cells.left;
    }
    // A button beside a box shares its row, however the rounding fell for each.
    for (size_t index = 0; index < controls.size(); ++index) {
        const ControlView& button = controls[index];
        if (button.kind != ControlKind::PushButton && button.kind != ControlKind::DefaultPushButton) continue;
        for (size_t other = 0; other < controls.size(); ++other) {
            const ControlView& field = controls[other];
            if (!field.visible || !IsField(field)) continue;
            int overlap = std::min(LineBottom(button), LineBottom(field)) - std::max(LineTop(button), LineTop(field));
            int shorter = std::min(LineBottom(button) - LineTop(button), LineBottom(field) - LineTop(field));
            // At least half of the shorter line must overlap. A button over units 20 to 34 and a
            // combo line over 22 to 34 overlap by 12 of 12, so they share a row.
            if (2 * overlap < shorter) continue;
            int row = places_[other].row;
            // A row outside the button's cells is refused and the button keeps its own; either way
            // the first matching field ends the search.
            if (row >= button.cells.top && row < button.cells.bottom) places_[index].row = row;
            break;
        }
    }
    // Labels join the row of their box, and push it when they are too long for its left.
    for (size_t index = 0; index < controls.size(); ++index) {
        if (controls[index].kind != ControlKind::Static || !controls[index].visible) continue;
        int field = LabelledField(dialog, index);
        if (field < 0) continue;
        places_[index].row = places_[field].row;
        // One blank cell separates label and field. A label at cell 2, 12 cells wide, ends at 15,
        // so a field over cells 12 to 40 starts at 15; its latest start would be 34. A second
        // label can only push the start further right, never back.
        int end = static_cast<int>(controls[index].cells.left) + TrimmedWidth(controls[index].text) + 1;
        int latest = std::max(static_cast<int>(controls[field].cells.left), static_cast<int>(controls[field].cells.right) - kNarrowestField);
        places_[field].fieldLeft = std::clamp(end, places_[field].fieldLeft, latest);
    }
    // Text runs on to the next control on its row, the edge of its group box or of the dialog.
    for (size_t index = 0; index < controls.size(); ++index) {
        const ControlView& control = controls[index];
        int row = places_[index].row;
        int left = control.cells.left;
        int limit = std::max(static_cast<int>(dialog.client.right), static_cast<int>(control.cells.right));
        for (size_t other = 0; other < controls.size(); ++other) {
            const ControlView& next = controls[other];
            if (other == index || !next.visible) continue;
            const RECT& cells = next.cells;
            if (row < cells.top || row >= cells.bottom) continue;
            // A field counts from its pushed start, so the label that pushed it gains those cells
            // too.
            int start = IsField(next) ? places_[other].fieldLeft : static_cast<int>(cells.left);
            if (next.kind == ControlKind::GroupBox && cells.left <= left && left < cells.right - 1)
                limit = std::min(limit, static_cast<int>(cells.right) - 1);
            else if (start > left)
                limit = std::min(limit, start);
        }
        places_[index].textRight = limit;
    }
}

RECT ListInside(const ControlView& list) {
    const RECT& frame = list.cells;
    // A border costs two rows, so a frame under three rows would leave none for entries.
    bool bordered = (list.style & WS_BORDER) != 0 && frame.bottom - frame.top >= 3;
    return bordered ? RECT{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1} : frame;
}

int ListMarkWidth(const ControlView& list) { return list.multipleSelection ? 2 : 0; }

// Controls are matched by handle. One that is not in the dialog gets a place of all zeros.
const ControlPlace& DialogLayout::Of(const ControlView& control) const {
    for (size_t at = 0; at < dialog_.controls.size(); ++at)
        if (dialog_.controls[at].handle == control.handle) return places_[at];
    static const ControlPlace none;
    return none;
}

RECT DialogLayout::DropDownCells(const ControlView& combo) const {
    const ControlPlace& place = Of(combo);
    int count = static_cast<int>(combo.entries.size());
    // With the field on row 5, the template bottom at 15 and 10 entries, room is 9, so the frame
    // spans rows 6 to 16. An empty list still gets one row.
    int room = std::max(kFewestDropDownRows, static_cast<int>(combo.cells.bottom) - place.row - 1);
    int rows = std::max(1, std::min(count, room));
    return RECT{place.fieldLeft, place.row + 1, combo.cells.right, place.row + 1 + rows + 2};
}

}  // namespace talterm
