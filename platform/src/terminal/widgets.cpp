/*
 * Draws push buttons, check boxes and radio buttons as single rows of cells on a Canvas. Both
 * drawing functions take the style of the unfocused parts from FaceStyle, switch the inside or the
 * label to the focused style where the control can take input, and place the cursor on the focused
 * control.
 */
#include "widgets.h"

#include <algorithm>

namespace talterm {

// Inactive wins over disabled: in a window below the active one, enabled and disabled controls
// look alike.
Style FaceStyle(ControlLook look) {
    if (look.inactive) return Style::Inactive;
    if (!look.enabled) return Style::Disabled;
    return Style::Window;
}

// Two cells for the brackets and a blank inside each: "OK" asks for 6. DrawPushButton keeps the
// brackets down to text width + 2, here 4, giving up the blanks first.
int PushButtonWidth(const Label& label) { return DisplayWidth(label.text) + 4; }

void DrawPushButton(Canvas& canvas, int x, int y, int width, const Label& label, bool isDefault,
                    ControlLook look) {
    if (width < 1) return;
    Style face = FaceStyle(look);
    Style inside = look.focused && look.enabled && !look.inactive ? Style::Focused : face;
    Label shown = label;
    // A disabled button has no mnemonic to show.
    if (!look.enabled) shown.mnemonic = -1;
    if (DisplayWidth(label.text) + 2 > width) {
        // Too narrow for its brackets ("..."): the label alone, on the button's face.
        canvas.Fill(RECT{x, y, x + width, y + 1}, inside);
        shown.text = std::wstring(FitWidth(label.text, width));
        int start = x + (width - DisplayWidth(shown.text)) / 2;
        canvas.LabelText(start, y, shown, inside);
        if (look.focused && !look.inactive) canvas.PlaceCursor(start, y);
        return;
    }
    canvas.Text(x, y, isDefault ? L"\u00AB" : L"<", face);
    canvas.Text(x + width - 1, y, isDefault ? L"\u00BB" : L">", face);
    int room = width - 2;
    canvas.Fill(RECT{x + 1, y, x + 1 + room, y + 1}, inside);
    shown.text = std::wstring(FitWidth(label.text, room));
    int textWidth = DisplayWidth(shown.text);
    // An odd spare cell goes to the right: with width 9 and "OK", room is 7 and the text starts at
    // x + 3, leaving 2 blanks before it and 3 after.
    int start = x + 1 + (room - textWidth) / 2;
    canvas.LabelText(start, y, shown, inside);
    if (look.focused && !look.inactive) canvas.PlaceCursor(start, y);
}

void DrawCheckMark(Canvas& canvas, int x, int y, int width, const Label& label, bool checked,
                   bool radio, ControlLook look) {
    // The mark alone takes three cells; with less, nothing is drawn.
    if (width < 3) return;
    Style face = FaceStyle(look);
    std::wstring mark = radio ? L"( )" : L"[ ]";
    if (checked) mark[1] = radio ? GlyphCharacter(Glyph::Bullet) : GlyphCharacter(Glyph::Check);
    // The label is not shortened as a button's is; the clip cuts it at the control's edge. The
    // earlier clip must be put back before returning, or later drawing would be confined to this
    // row.
    RECT previous = canvas.SetClip(RECT{x, y, x + width, y + 1});
    canvas.Text(x, y, mark, face);
    Label shown = label;
    if (!look.enabled) shown.mnemonic = -1;
    Style text = look.focused && look.enabled && !look.inactive ? Style::Focused : face;
    // Three cells of mark and one blank come before the label. The cursor goes to x + 1, the cell
    // between the brackets.
    canvas.LabelText(x + 4, y, shown, text);
    if (look.focused && !look.inactive) canvas.PlaceCursor(x + 1, y);
    canvas.SetClip(previous);
}

}  // namespace talterm
