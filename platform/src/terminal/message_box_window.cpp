/*
 * Shows a message and its buttons as an overlay and turns keys into the id of the chosen button.
 * Draw lays the box out for the current terminal size and records where the buttons landed; Handle
 * relies on those rectangles for clicks and on the line counts for scrolling, so a draw has to
 * come before the first key. An empty result from Handle means that the box stays open, though its
 * focus or scroll position may have changed.
 */
#include "message_box_window.h"

#include "curses.h"
#include "widgets.h"

#include <algorithm>
#include <cwctype>

namespace talterm {
namespace {

// Text wider than this is wrapped even on a wide terminal: a box is read, not scanned.
constexpr int kLongestLine = 60;

const wchar_t* ButtonText(int id) {
    switch (id) {
        case IDOK: return L"&OK";
        case IDCANCEL: return L"&Cancel";
        case IDABORT: return L"&Abort";
        case IDRETRY: return L"&Retry";
        case IDIGNORE: return L"&Ignore";
        case IDYES: return L"&Yes";
        case IDNO: return L"&No";
    }
    return L"?";
}

struct Icon {
    const wchar_t* text;
    Style style;
};

// The icon is one value within the MB_ICONMASK bits, so the flags are masked and compared as a
// whole rather than tested bit by bit. No match means no icon, and the text then starts further
// left.
std::optional<Icon> IconOf(UINT flags) {
    switch (flags & MB_ICONMASK) {
        case MB_ICONERROR: return Icon{L" X ", Style::ErrorIcon};
        case MB_ICONQUESTION: return Icon{L" ? ", Style::InformationIcon};
        case MB_ICONEXCLAMATION: return Icon{L" ! ", Style::WarningIcon};
        case MB_ICONINFORMATION: return Icon{L" i ", Style::InformationIcon};
    }
    return std::nullopt;
}

}  // namespace

// A window of 39 by 8 on an 80 by 24 terminal gets left 20 and top 8. One larger than the terminal
// starts at 0 and runs past the right or bottom edge, so its origin stays in sight.
RECT CentredRect(int width, int height, int columns, int rows) {
    int left = std::max(0, (columns - width) / 2);
    int top = std::max(0, (rows - height) / 2);
    return RECT{left, top, left + width, top + height};
}

MessageBoxWindow::MessageBoxWindow(const talwin::MessageBoxRequest& request)
    : caption_(ToWide(request.caption)), text_(ToWide(request.text)), flags_(request.flags) {
    // The buttons keep the order the request's flags give them, and focus_ indexes this vector. If
    // the default answer matches none of them, the focus stays on the first.
    for (int id : talwin::MessageBoxButtons(flags_)) buttons_.push_back(Button{id, ParseMnemonic(ButtonText(id))});
    int answer = talwin::DefaultMessageBoxAnswer(flags_);
    for (size_t index = 0; index < buttons_.size(); ++index)
        if (buttons_[index].id == answer) focus_ = index;
}

void MessageBoxWindow::Layout(int columns, int rows) {
    // Wrapping is repeated only when the terminal size changes; the caption, text and buttons are
    // fixed at construction, so the size is all the layout depends on.
    if (columns == laidOutColumns_ && rows == laidOutRows_) return;
    laidOutColumns_ = columns;
    laidOutRows_ = rows;
    // Three cells of icon and two of gap; Draw moves the text by the same 5.
    int iconWidth = IconOf(flags_) ? 5 : 0;
    // Frame and a blank column on each side.
    int textRoom = std::clamp(columns - 4 - iconWidth, 10, kLongestLine);
    lines_ = WrapText(text_, textRoom);
    int textWidth = 0;
    for (const auto& line : lines_) textWidth = std::max(textWidth, DisplayWidth(line));
    int buttonsWidth = 0;
    for (const auto& button : buttons_) buttonsWidth += std::max(PushButtonWidth(button.label), 10) + 2;
    // The widest of text, buttons and caption decides, plus 4 for the frame and margins. With an
    // icon, text 30 wide, a single 10-cell button and a 10-cell caption, that is max(35, 12, 14) +
    // 4 = 39.
    int width = std::max({iconWidth + textWidth, buttonsWidth, DisplayWidth(caption_) + 4}) + 4;
    width = std::min(width, columns);
    // Frame, blank, text, blank, buttons, frame.
    int maxLines = std::max(1, rows - 5);
    shownLines_ = std::min(static_cast<int>(lines_.size()), maxLines);
    // A resize may leave fewer lines to scroll through, so the first line is pulled back until the
    // last page is full.
    firstLine_ = std::clamp(firstLine_, 0, static_cast<int>(lines_.size()) - shownLines_);
    frame_ = CentredRect(width, shownLines_ + 5, columns, rows);
}

void MessageBoxWindow::Draw(Canvas& canvas) {
    RECT visible = canvas.Visible();
    Layout(visible.right - visible.left, visible.bottom - visible.top);
    canvas.HideCursor();
    canvas.Fill(frame_, Style::Window);
    canvas.Frame(frame_, Style::Window, caption_, Style::Title);

    int textLeft = frame_.left + 2;
    if (auto icon = IconOf(flags_)) {
        canvas.Text(textLeft, frame_.top + 2, icon->text, icon->style);
        textLeft += 5;
    }
    for (int line = 0; line < shownLines_; ++line)
        canvas.Text(textLeft, frame_.top + 2 + line, lines_[firstLine_ + line], Style::Window);
    // The arrows stand beside the first and last text rows and show that lines are hidden above or
    // below.
    if (firstLine_ > 0) canvas.PutGlyph(frame_.right - 2, frame_.top + 2, Glyph::UpMore, Style::Window);
    if (firstLine_ + shownLines_ < static_cast<int>(lines_.size()))
        canvas.PutGlyph(frame_.right - 2, frame_.top + 1 + shownLines_, Glyph::DownMore, Style::Window);

    int total = 0;
    std::vector<int> widths;
    for (const auto& button : buttons_) {
        widths.push_back(std::max(PushButtonWidth(button.label), 10));
        total += widths.back();
    }
    // Gaps lie between the buttons, one fewer than there are buttons. Three of 10 cells take 34,
    // so in a box 50 wide they start 8 cells in.
    total += 2 * (static_cast<int>(buttons_.size()) - 1);
    int x = frame_.left + std::max(1, (frame_.right - frame_.left - total) / 2);
    int y = frame_.bottom - 2;
    for (size_t index = 0; index < buttons_.size(); ++index) {
        ControlLook look;
        look.focused = index == focus_;
        DrawPushButton(canvas, x, y, widths[index], buttons_[index].label, index == focus_, look);
        // Handle tests clicks against these cells. Until the first draw they are empty and no
        // click can hit them.
        buttons_[index].cells = RECT{x, y, x + widths[index], y + 1};
        x += widths[index] + 2;
    }
}

std::optional<int> MessageBoxWindow::Handle(const Key& key) {
    size_t count = buttons_.size();
    auto hasButton = [&](int id) {
        return std::any_of(buttons_.begin(), buttons_.end(), [&](const Button& b) { return b.id == id; });
    };
    switch (key.kind) {
        case Key::Kind::Mouse:
            if (key.wheel != 0) {
                // A positive wheel value moves towards the end of the text. The upper bound is the
                // last full page, which is 0 when the whole text fits.
                firstLine_ = std::clamp(firstLine_ + key.wheel, 0, static_cast<int>(lines_.size()) - shownLines_);
                return std::nullopt;
            }
            for (size_t index = 0; index < count; ++index) {
                const RECT& cells = buttons_[index].cells;
                if (key.x >= cells.left && key.x < cells.right && key.y >= cells.top && key.y < cells.bottom)
                    return Press(index);
            }
            return std::nullopt;
        case Key::Kind::Code:
            switch (key.code) {
                case KEY_LEFT:
                // The count is added before subtracting because the index is unsigned: from button
                // 0 of 3, (0 + 3 - 1) % 3 gives 2.
                case KEY_BTAB: focus_ = (focus_ + count - 1) % count; break;
                case KEY_RIGHT: focus_ = (focus_ + 1) % count; break;
                case KEY_UP:
                    firstLine_ = std::max(0, firstLine_ - 1);
                    break;
                case KEY_DOWN:
                    firstLine_ = std::clamp(firstLine_ + 1, 0, static_cast<int>(lines_.size()) - shownLines_);
                    break;
                case KEY_ENTER: return Press(focus_);
                default: break;
            }
            return std::nullopt;
        case Key::Kind::Char: {
            wchar_t character = key.character;
            if (character == L'\t') focus_ = (focus_ + 1) % count;
            else if (character == L'\r' || character == L'\n' || character == L' ') return Press(focus_);
            else if (character == 27) {
                // Esc answers as the box's Cancel; a box with OK alone is closed by it too.
                if (hasButton(IDCANCEL)) return IDCANCEL;
                // A box with neither Cancel nor a lone OK, such as Yes and No, ignores Esc and
                // keeps waiting.
                if (count == 1 && buttons_[0].id == IDOK) return IDOK;
            } else {
                // Letters match in either case. towlower follows the thread's locale, which
                // RunOverlay sets around this call.
                for (size_t index = 0; index < count; ++index) {
                    const Label& label = buttons_[index].label;
                    if (label.mnemonic >= 0 &&
                        std::towlower(label.text[label.mnemonic]) == std::towlower(character))
                        return Press(index);
                }
            }
            return std::nullopt;
        }
        default: return std::nullopt;
    }
}

}  // namespace talterm
