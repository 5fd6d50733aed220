/*
 * Turns drawing calls given in screen cells into wide-character cells on curses' standard screen.
 * Each drawing call ends in PutCell, which drops what lies outside the clip and subtracts the
 * origin, so the other methods can stay in screen cells. The clip is kept within the visible area
 * and is reset whenever the origin moves. What was drawn reaches the terminal with Show, which
 * also settles the cursor.
 */
#include "canvas.h"

#include "locale_scope.h"

#include <algorithm>

namespace talterm {
namespace {

RECT Intersect(RECT a, RECT b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet give an empty one, not a negative width: columns 0 to 5 and 8 to
    // 12 give left 8 and right 8.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

void MakeCell(cchar_t& cell, wchar_t character, attr_t attributes) {
    wchar_t text[2] = {character, L'\0'};
    // setcchar takes the colour pair as an argument of its own, so the colour bits are masked out
    // of the attributes.
    setcchar(&cell, text, attributes & ~A_COLOR, static_cast<short>(PAIR_NUMBER(attributes)), nullptr);
}

}  // namespace

wchar_t GlyphCharacter(Glyph glyph) {
    bool utf8 = LocaleIsUtf8();
    switch (glyph) {
        case Glyph::DownArrow: return utf8 ? L'\u25BC' : L'v';
        case Glyph::Bullet: return utf8 ? L'\u2022' : L'*';
        case Glyph::LeftMore: return utf8 ? L'\u25C2' : L'<';
        case Glyph::RightMore: return utf8 ? L'\u25B8' : L'>';
        case Glyph::UpMore: return utf8 ? L'\u25B4' : L'^';
        case Glyph::DownMore: return utf8 ? L'\u25BE' : L'v';
        case Glyph::Check: return L'x';
    }
    return L'?';
}

// clip_ is initialised from Visible(), which reads the other four fields, so they must stay
// declared ahead of it in the class.
Canvas::Canvas(int originX, int originY, int columns, int rows)
    : originX_(originX), originY_(originY), columns_(columns), rows_(rows), clip_(Visible()) {}

void Canvas::SetOrigin(int originX, int originY) {
    originX_ = originX;
    originY_ = originY;
    // A clip kept from the old origin could reach outside what is visible now, and PutCell relies
    // on the clip alone for its bounds.
    clip_ = Visible();
}

RECT Canvas::Visible() const {
    return RECT{originX_, originY_, originX_ + columns_, originY_ + rows_};
}

// The new clip replaces the old one and is not cut by it, so a caller that nests areas has to
// intersect them itself. The previous clip is returned so that it can be set again afterwards.
RECT Canvas::SetClip(RECT clip) {
    RECT previous = clip_;
    clip_ = Intersect(clip, Visible());
    return previous;
}

bool Canvas::Inside(int x, int y) const {
    return x >= clip_.left && x < clip_.right && y >= clip_.top && y < clip_.bottom;
}

void Canvas::PutCell(int x, int y, const cchar_t* cell) {
    if (!Inside(x, y)) return;
    // Curses wants the row first, counted from the terminal's corner: with the origin at 10, 5 the
    // screen cell 12, 6 is row 1, column 2.
    mvwadd_wch(stdscr, y - originY_, x - originX_, cell);
}

// Fill still cuts the visible area to the current clip, so a clip left set limits the clearing
// too.
void Canvas::Clear(Style style) { Fill(Visible(), style); }

void Canvas::Fill(RECT rect, Style style) {
    RECT area = Intersect(rect, clip_);
    cchar_t blank;
    MakeCell(blank, L' ', StyleAttributes(style));
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) PutCell(x, y, &blank);
}

int Canvas::Text(int x, int y, std::wstring_view text, Style style) {
    attr_t attributes = StyleAttributes(style);
    for (wchar_t character : text) {
        int width = CellWidth(character);
        if (width == 0) continue;  // a combining mark is not worth a cell of its own here
        // A character the terminal cannot show, or that would hang over the clip, is not drawn
        // half: it shows as a replacement or not at all.
        if (::wcwidth(character) < 0) character = LocaleIsUtf8() ? L'\uFFFD' : L'?';
        // The full width has to fit: in a clip that ends at 10, a character two cells wide is
        // drawn at column 8 but not at 9.
        if (y >= clip_.top && y < clip_.bottom && x >= clip_.left && x + width <= clip_.right) {
            cchar_t cell;
            MakeCell(cell, character, attributes);
            PutCell(x, y, &cell);
        }
        // Characters that were clipped away move the position too, so the returned column does not
        // depend on the clip.
        x += width;
    }
    return x;
}

int Canvas::LabelText(int x, int y, const Label& label, Style style) {
    std::wstring_view text = label.text;
    if (label.mnemonic < 0 || label.mnemonic >= static_cast<int>(text.size())) return Text(x, y, text, style);
    x = Text(x, y, text.substr(0, label.mnemonic), style);
    attr_t attributes = StyleAttributes(style) | A_UNDERLINE;
    wchar_t character = text[label.mnemonic];
    int width = CellWidth(character);
    // The same test as in Text, repeated because this one character alone carries the underline.
    if (width > 0 && y >= clip_.top && y < clip_.bottom && x >= clip_.left && x + width <= clip_.right) {
        cchar_t cell;
        MakeCell(cell, character, attributes);
        PutCell(x, y, &cell);
    }
    x += width;
    return Text(x, y, text.substr(label.mnemonic + 1), style);
}

void Canvas::PutGlyph(int x, int y, Glyph glyph, Style style) {
    wchar_t text[2] = {GlyphCharacter(glyph), L'\0'};
    Text(x, y, text, style);
}

void Canvas::PutLineGlyph(int x, int y, const cchar_t* glyph, attr_t attributes) {
    // The line-drawing glyphs keep their alternate character set and take our colours.
    wchar_t characters[CCHARW_MAX + 1] = {};
    attr_t glyphAttributes = 0;
    short pair = 0;
    getcchar(glyph, characters, &glyphAttributes, &pair, nullptr);
    cchar_t cell;
    setcchar(&cell, characters, (glyphAttributes & A_ALTCHARSET) | (attributes & ~A_COLOR),
             static_cast<short>(PAIR_NUMBER(attributes)), nullptr);
    PutCell(x, y, &cell);
}

void Canvas::Frame(RECT rect, Style style, std::wstring_view title, Style titleStyle) {
    // The corners need two rows and two columns; a smaller rectangle gets no frame at all.
    if (rect.right - rect.left < 2 || rect.bottom - rect.top < 2) return;
    attr_t attributes = StyleAttributes(style);
    auto put = [&](int x, int y, const cchar_t* glyph) { PutLineGlyph(x, y, glyph, attributes); };
    int right = rect.right - 1, bottom = rect.bottom - 1;
    for (int x = rect.left + 1; x < right; ++x) {
        put(x, rect.top, WACS_HLINE);
        put(x, bottom, WACS_HLINE);
    }
    for (int y = rect.top + 1; y < bottom; ++y) {
        put(rect.left, y, WACS_VLINE);
        put(right, y, WACS_VLINE);
    }
    put(rect.left, rect.top, WACS_ULCORNER);
    put(right, rect.top, WACS_URCORNER);
    put(rect.left, bottom, WACS_LLCORNER);
    put(right, bottom, WACS_LRCORNER);
    if (!title.empty()) {
        int room = right - rect.left - 3;
        // A frame of four columns or fewer keeps its plain top edge.
        if (room > 0) {
            std::wstring_view shown = FitWidth(title, room);
            Text(rect.left + 2, rect.top, L" ", titleStyle);
            int end = Text(rect.left + 3, rect.top, shown, titleStyle);
            Text(end, rect.top, L" ", titleStyle);
        }
    }
}

void Canvas::PlaceCursor(int x, int y) {
    // Judged by the clip in force now; a later SetClip does not change the verdict. The position
    // is stored in terminal cells, so a later SetOrigin does not shift the cursor either.
    cursorPlaced_ = Inside(x, y);
    cursorX_ = x - originX_;
    cursorY_ = y - originY_;
}

void Canvas::Show() {
    bool shown = cursorPlaced_ && cursorX_ >= 0 && cursorX_ < columns_ && cursorY_ >= 0 && cursorY_ < rows_;
    curs_set(shown ? 1 : 0);
    // The cursor has to be moved before wnoutrefresh, which takes its position along with the
    // cells.
    if (shown) wmove(stdscr, cursorY_, cursorX_);
    wnoutrefresh(stdscr);
    doupdate();
}

}  // namespace talterm
