// Drawing on the terminal in the window manager's screen cells. The canvas shows the part of
// that screen which starts at its origin (so that a dialog larger than the terminal can be
// panned) and clips everything to the terminal and to the current clip rectangle.
#pragma once

#include "display_text.h"
#include "theme.h"

#include <windows.h>

#include <string_view>

namespace talterm {

enum class Glyph { DownArrow, Bullet, LeftMore, RightMore, UpMore, DownMore, Check };

class Canvas {
public:
    // `originX`, `originY`: the screen cell drawn at the terminal's top left corner.
    Canvas(int originX, int originY, int columns, int rows);

    // Moves the origin (overlays are drawn with the terminal's own origin, 0, 0); the clip
    // becomes the whole terminal again.
    void SetOrigin(int originX, int originY);
    // The screen cells the terminal shows.
    RECT Visible() const;

    // Everything drawn from now on stays inside `clip` (and the terminal).
    RECT SetClip(RECT clip);

    void Clear(Style style);
    void Fill(RECT rect, Style style);
    // Returns the column after the text.
    int Text(int x, int y, std::wstring_view text, Style style);
    // A label with its mnemonic underlined.
    int LabelText(int x, int y, const Label& label, Style style);
    void PutGlyph(int x, int y, Glyph glyph, Style style);
    // A frame on the rectangle's outer cells; `title` in its top edge when not empty.
    void Frame(RECT rect, Style style, std::wstring_view title = {}, Style titleStyle = Style::Window);

    // Where the terminal's cursor is left; the last placement wins, and it is hidden when
    // never placed or hidden after.
    void PlaceCursor(int x, int y);
    void HideCursor() { cursorPlaced_ = false; }
    // Puts what was drawn on the terminal.
    void Show();

private:
    bool Inside(int x, int y) const;
    void PutCell(int x, int y, const cchar_t* cell);
    void PutLineGlyph(int x, int y, const cchar_t* glyph, attr_t attributes);

    int originX_, originY_, columns_, rows_;
    RECT clip_;
    bool cursorPlaced_ = false;
    int cursorX_ = 0, cursorY_ = 0;  // in terminal cells
};

// The glyph as text, for measuring and for plain output.
wchar_t GlyphCharacter(Glyph glyph);

}  // namespace talterm
