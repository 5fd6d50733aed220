/*
 * Draws one dialog and its controls onto the canvas, from the DialogView, the terminal's own
 * DialogState and a layout computed afresh for each paint. PaintDialog clears the area and draws
 * the frame, then group boxes, then the other controls in template order, and an open drop-down
 * list last so that it covers what lies beneath. The canvas holds a single current clip, so code
 * that sets one puts the previous one back before it finishes. Painting is not read-only: drawing
 * an edit box updates the scroll position kept in its state.
 */
#include "dialog_painter.h"

#include "dialog_layout.h"
#include "widgets.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace talterm {
namespace {

using talwin::view::ControlKind;
using talwin::view::ControlView;
using talwin::view::DialogView;

// Lives for one PaintDialog call and holds references to the caller's canvas, dialog and state, so
// it must not be kept beyond that.
struct Painter {
    Canvas& canvas;
    const DialogView& dialog;
    DialogState& state;
    bool active;
    DialogLayout layout;

    // A disabled dialog disables all its controls, and focus shows only while the dialog is
    // active. Since the cursor is placed only for a focused look, an inactive dialog leaves it
    // alone.
    ControlLook LookOf(const ControlView& control) const {
        ControlLook look;
        look.enabled = control.enabled && dialog.enabled;
        look.focused = control.focused && active;
        look.inactive = !active;
        return look;
    }

    int Width(const ControlView& control) const { return control.cells.right - control.cells.left; }

    void Static(const ControlView& control) {
        ControlLook look = LookOf(control);
        Label label = ParseMnemonic(ToWide(control.text));
        if (!look.enabled) label.mnemonic = -1;
        int row = layout.Of(control).row;
        int right = layout.Of(control).textRight;
        int width = Width(control);
        int height = control.cells.bottom - control.cells.top;
        // The limit is the layout's, not the control's own width: a label at cell 2 with cells up
        // to 12 but a limit of 20 shows 15 cells of text on one line. A control one row high takes
        // this path too, and its excess is clipped.
        if (DisplayWidth(label.text) <= right - control.cells.left || height <= 1) {
            RECT previous = canvas.SetClip(RECT{control.cells.left, row, right, row + 1});
            canvas.LabelText(control.cells.left, row, label, FaceStyle(look));
            canvas.SetClip(previous);
            return;
        }
        // A label that needs more than a line wraps inside its own cells, and keeps its
        // mnemonic on the line that holds it.
        RECT previous = canvas.SetClip(control.cells);
        auto lines = WrapText(label.text, width);
        int offset = 0;
        for (size_t line = 0; line < lines.size(); ++line) {
            Label part{lines[line], -1};
            int length = static_cast<int>(lines[line].size());
            if (label.mnemonic >= offset && label.mnemonic < offset + length) part.mnemonic = label.mnemonic - offset;
            canvas.LabelText(control.cells.left, control.cells.top + static_cast<int>(line), part, FaceStyle(look));
            // The extra one stands for the character dropped at the break. For "Save file as" with
            // the mnemonic at 10, wrapped after "file", the second line starts at offset 10 and
            // gets its mnemonic at 0.
            offset += length + 1;
        }
        canvas.SetClip(previous);
    }

    void GroupBox(const ControlView& control) {
        ControlLook look = LookOf(control);
        Label label = ParseMnemonic(ToWide(control.text));
        RECT frame = control.cells;
        // A frame needs separate rows for its top and bottom edges.
        if (frame.bottom - frame.top < 2) frame.bottom = frame.top + 2;
        canvas.Frame(frame, FaceStyle(look));
        if (!label.text.empty()) {
            // The leading blank shifts the mnemonic by one, while -1, meaning none, has to stay
            // -1. The clip below keeps a long title off the corners.
            Label shown{L" " + label.text + L" ", label.mnemonic >= 0 ? label.mnemonic + 1 : -1};
            if (!look.enabled) shown.mnemonic = -1;
            RECT previous = canvas.SetClip(RECT{frame.left + 1, frame.top, frame.right - 1, frame.top + 1});
            canvas.LabelText(frame.left + 1, frame.top, shown, FaceStyle(look));
            canvas.SetClip(previous);
        }
    }

    void Button(const ControlView& control) {
        Label label = ParseMnemonic(ToWide(control.text));
        // The default look follows the dialog's current Enter button, not the control's kind, so
        // it can move between buttons.
        DrawPushButton(canvas, control.cells.left, layout.Of(control).row, Width(control), label,
                       control.handle == dialog.enterButton, LookOf(control));
    }

    void Check(const ControlView& control) {
        Label label = ParseMnemonic(ToWide(control.text));
        const ControlPlace& place = layout.Of(control);
        // The width runs to the layout's text limit, so a long label may use free cells beyond the
        // control.
        DrawCheckMark(canvas, control.cells.left, place.row, place.textRight - control.cells.left, label,
                      control.check == BST_CHECKED, control.kind == ControlKind::RadioButton, LookOf(control));
    }

    // "[text   ]" across the control, the text scrolled to the caret.
    void Field(int x, int y, int width, std::wstring_view text, int scroll, ControlLook look, int reserve) {
        Style face = FaceStyle(look);
        // The order decides: an inactive dialog overrides disabled, and disabled overrides focus.
        Style inside = look.inactive ? Style::Inactive
                       : !look.enabled ? Style::Disabled
                       : look.focused  ? Style::FocusedField
                                       : Style::Field;
        canvas.Text(x, y, L"[", face);
        canvas.Text(x + width - 1, y, L"]", face);
        // The brackets take two cells and reserve keeps more free at the right end. A width of 20
        // with a reserve of 2 leaves 16 cells for text; a width too small for both leaves 0
        // instead of a negative count.
        int room = std::max(0, width - 2 - reserve);
        canvas.Fill(RECT{x + 1, y, x + width - 1, y + 1}, inside);
        // A scroll position beyond the end of the text would make substr throw.
        scroll = std::clamp(scroll, 0, static_cast<int>(text.size()));
        canvas.Text(x + 1, y, FitWidth(text.substr(scroll), room), inside);
        if (scroll > 0) canvas.PutGlyph(x, y, Glyph::LeftMore, face);
        // With no reserve the mark replaces the closing bracket. With a reserve of 2 in a field 20
        // wide, it takes cell 17, just after the text, and leaves 18 for the drop-down arrow.
        if (DisplayWidth(text.substr(scroll)) > room) canvas.PutGlyph(x + width - 1 - reserve, y, Glyph::RightMore, inside);
    }

    void Edit(const ControlView& control) {
        ControlLook look = LookOf(control);
        LineState& line = state.Edit(control);
        const ControlPlace& place = layout.Of(control);
        int width = control.cells.right - place.fieldLeft;
        int y = place.row;
        // This changes the stored line, so it must come before both the drawing and the caret
        // calculation, which read its scroll. The room passed equals what Field leaves between the
        // brackets.
        ScrollLineToCaret(line, width - 2);
        Field(place.fieldLeft, y, width, line.text, line.scroll, look, 0);
        if (look.focused) {
            // One cell for the bracket, then the width of the text between scroll and caret:
            // scroll 5 and caret 8 over narrow characters give 4 cells from the field's start. The
            // caret must not lie before the scroll, or the count would wrap to a huge length and
            // measure all the remaining text.
            int caretX = place.fieldLeft + 1 +
                         DisplayWidth(std::wstring_view(line.text).substr(line.scroll, line.caret - line.scroll));
            canvas.PlaceCursor(caretX, y);
        }
    }

    void Combo(const ControlView& control) {
        ControlLook look = LookOf(control);
        const ControlPlace& place = layout.Of(control);
        int width = control.cells.right - place.fieldLeft;
        int y = place.row;
        std::wstring text = ToWide(control.text);
        Field(place.fieldLeft, y, width, text, 0, look, 2);
        // The arrow goes into the cells Field kept free, and has to follow it because Field fills
        // them.
        canvas.PutGlyph(place.fieldLeft + width - 2, y, Glyph::DownArrow, look.focused ? Style::FocusedField : FaceStyle(look));
        if (look.focused) canvas.PlaceCursor(place.fieldLeft + 1, y);
    }

    // Shared by list boxes and open drop-down lists. The caller fills the area first, since rows
    // past the last entry are not touched here. caretRow is an entry index, not a screen row: -1,
    // or an entry scrolled out of view, places no cursor.
    void EntryRows(const RECT& inside, const std::vector<std::string>& entries, int top, int scroll,
                   const std::function<Style(int)>& styleOf, const std::function<bool(int)>& markOf, bool marks,
                   int caretRow) {
        RECT previous = canvas.SetClip(inside);
        int rows = inside.bottom - inside.top;
        for (int row = 0; row < rows && top + row < static_cast<int>(entries.size()); ++row) {
            int index = top + row;
            Style style = styleOf(index);
            int y = inside.top + row;
            // Filling the whole row first carries a highlight across its full width, not just
            // under the text.
            canvas.Fill(RECT{inside.left, y, inside.right, y + 1}, style);
            int x = inside.left + 1;
            if (marks) {
                canvas.Text(x, y, markOf(index) ? std::wstring(1, GlyphCharacter(Glyph::Check)) : L" ", style);
                x += 2;
            }
            std::wstring text = ToWide(entries[index]);
            // Horizontal scrolling moves the entries by cells, not characters.
            int skipped = 0;
            // Whole characters are skipped until at least scroll cells are gone, so a scroll of 1
            // before a character two cells wide drops all of it.
            size_t from = 0;
            while (from < text.size() && skipped < scroll) skipped += CellWidth(text[from++]);
            canvas.Text(x, y, std::wstring_view(text).substr(from), style);
            if (index == caretRow) canvas.PlaceCursor(inside.left, y);
        }
        canvas.SetClip(previous);
    }

    void List(const ControlView& control) {
        ControlLook look = LookOf(control);
        const ListState& list = state.List(control);
        RECT frame = control.cells;
        RECT inside = ListInside(control);
        // ListInside returns the frame unchanged when it leaves no room for a border, so a
        // differing top tells that one is to be drawn.
        bool bordered = inside.top != frame.top;
        if (bordered) canvas.Frame(frame, FaceStyle(look));
        Style field = look.inactive ? Style::Inactive : !look.enabled ? Style::Disabled : Style::Field;
        canvas.Fill(inside, field);
        int rows = std::max(1, static_cast<int>(inside.bottom - inside.top));
        int count = static_cast<int>(control.entries.size());
        bool multiple = control.multipleSelection;
        int widest = 0;
        for (const auto& entry : control.entries) widest = std::max(widest, DisplayWidth(ToWide(entry)));
        int extent = std::max(widest, control.horizontalExtent);
        int room = static_cast<int>(inside.right - inside.left) - ListMarkWidth(control);
        auto selected = [&](int index) {
            if (multiple)
                return std::find(control.selectedItems.begin(), control.selectedItems.end(), index) !=
                       control.selectedItems.end();
            return index == control.currentSelection;
        };
        auto styleOf = [&](int index) {
            // The caret entry's highlight comes before its selection color. A disabled or inactive
            // list drops the selection color, but a multiple-selection list still shows its check
            // marks.
            if (index == list.caret && look.focused) return Style::Highlight;
            if (selected(index) && look.enabled && !look.inactive) return Style::Selected;
            return field;
        };
        EntryRows(inside, control.entries, list.top, list.scroll, styleOf, selected, multiple,
                  look.focused ? list.caret : -1);
        // With no entries EntryRows places no cursor, so focus on an empty list is shown here.
        if (look.focused && count == 0) canvas.PlaceCursor(inside.left, inside.top);
        if (bordered) {
            Style face = FaceStyle(look);
            if (list.top > 0) canvas.PutGlyph(frame.right - 1, frame.top + 1, Glyph::UpMore, face);
            // With top 4, 8 rows and 20 entries, 12 is below 20 and more entries follow. These
            // marks replace cells of the border, so a list without one shows none.
            if (list.top + rows < count) canvas.PutGlyph(frame.right - 1, frame.bottom - 2, Glyph::DownMore, face);
            if (list.scroll > 0) canvas.PutGlyph(frame.left + 1, frame.bottom - 1, Glyph::LeftMore, face);
            if (list.scroll < extent - room) canvas.PutGlyph(frame.right - 2, frame.bottom - 1, Glyph::RightMore, face);
        }
    }

    void DropDown(const ControlView& combo) {
        const DropDownState& drop = state.dropDown;
        RECT cells = layout.DropDownCells(combo);
        // The layout added two rows for this frame, so taking them off gives back its row count,
        // which is at least one. That leaves a row for the text shown when there are no entries.
        RECT inside{cells.left + 1, cells.top + 1, cells.right - 1, cells.bottom - 1};
        int rows = std::max(1, static_cast<int>(inside.bottom - inside.top));
        int count = static_cast<int>(combo.entries.size());
        canvas.Fill(cells, Style::Field);
        canvas.Frame(cells, Style::Field);
        auto styleOf = [&](int index) { return index == drop.highlight ? Style::Highlight : Style::Field; };
        EntryRows(inside, combo.entries, drop.top, 0, styleOf, [](int) { return false; }, false, drop.highlight);
        if (count == 0) canvas.Text(inside.left, inside.top, L"(empty)", Style::Field);
        if (drop.top > 0) canvas.PutGlyph(cells.right - 1, cells.top + 1, Glyph::UpMore, Style::Field);
        if (drop.top + rows < count) canvas.PutGlyph(cells.right - 1, cells.bottom - 2, Glyph::DownMore, Style::Field);
    }
};

}  // namespace

void PaintDialog(Canvas& canvas, const DialogView& dialog, DialogState& state, bool active) {
    Painter painter{canvas, dialog, state, active, DialogLayout(dialog)};
    RECT frame = dialog.cells;
    canvas.Fill(frame, active ? Style::Window : Style::Inactive);
    canvas.Frame(frame, active ? Style::Window : Style::Inactive, ToWide(dialog.title),
                 active ? Style::Title : Style::Inactive);

    // Controls cannot draw over the dialog's frame while this clip holds.
    RECT previous = canvas.SetClip(dialog.client);
    // Group boxes first: they frame the controls that follow them on screen, whatever their
    // place in the template.
    for (const auto& control : dialog.controls)
        if (control.visible && control.kind == ControlKind::GroupBox) painter.GroupBox(control);
    // Drawing the open list is put off until the loop ends, or controls later in the template
    // would paint over it. The pointer stays valid because the dialog is not changed during the
    // paint.
    const ControlView* openCombo = nullptr;
    for (const auto& control : dialog.controls) {
        if (!control.visible) continue;
        switch (control.kind) {
            case ControlKind::GroupBox: break;
            case ControlKind::Static: painter.Static(control); break;
            case ControlKind::PushButton:
            case ControlKind::DefaultPushButton: painter.Button(control); break;
            case ControlKind::CheckBox:
            case ControlKind::RadioButton: painter.Check(control); break;
            case ControlKind::Edit: painter.Edit(control); break;
            case ControlKind::ComboBox:
                painter.Combo(control);
                if (active && state.dropDown.combo == control.handle) openCombo = &control;
                break;
            case ControlKind::ListBox: painter.List(control); break;
            case ControlKind::Other: canvas.Frame(control.cells, Style::Window); break;
        }
    }
    canvas.SetClip(previous);
    // An open list may hang out of its dialog, as it does on the desktop.
    if (openCombo != nullptr) painter.DropDown(*openCombo);
}

}  // namespace talterm
