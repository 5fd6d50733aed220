/*
 * Builds one text when constructed, the topic or a notice that it is missing, followed by the key
 * guide, and shows it a page at a time. Draw wraps the text to the window and sets the page height
 * and the Close button's cells; Handle uses these to move the first shown line or to close. Before
 * the first Draw there are no lines, so scrolling keys have no effect.
 */
#include "help_window.h"

#include "curses.h"
#include "help_topics.h"
#include "widgets.h"

#include <algorithm>
#include <string_view>

namespace talterm {
namespace {

// How to work a dialog with the keyboard and the mouse, shown after every topic.
constexpr std::wstring_view kKeyboard =
    L"Keys: Tab and Shift+Tab go from control to control. The arrows move within a group of "
    L"radio buttons and within a list. Space checks a box, selects an entry of a list, opens a "
    L"drop-down list or presses a button. Enter presses the default button (marked \u00AB \u00BB), "
    L"Esc cancels. Alt and an underlined letter work the control of that letter; where no edit "
    L"box has the focus, the letter alone does. F1 shows this help. The mouse clicks, where the "
    L"terminal passes it on. A dialog larger than the terminal moves to keep the control with "
    L"the focus in sight.";

}  // namespace

HelpWindow::HelpWindow(const talwin::HelpRequest& request) {
    // The topic is used only for HELP_CONTEXT; a request with another command gets the notice
    // below even if its number happens to match a topic.
    if (auto topic = talwin::help::FindHelpTopic(request.file, static_cast<unsigned long>(request.data));
        topic && request.command == HELP_CONTEXT) {
        title_ = L"Help: " + std::wstring(topic->title);
        text_ = std::wstring(topic->text) + L"\n\n" + std::wstring(kKeyboard);
    } else {
        title_ = L"Help";
        text_ = L"There is no help topic " + std::to_wstring(request.data) + L" in \"" +
                ToWide(request.file) + L"\".\n\n" + std::wstring(kKeyboard);
    }
}

void HelpWindow::Draw(Canvas& canvas) {
    RECT visible = canvas.Visible();
    int columns = visible.right - visible.left, rows = visible.bottom - visible.top;
    int width = std::min(columns, 76);
    // Leaves a row free above and below where it can, but keeps 6 rows as long as the terminal has
    // them: 24 rows give 22, 7 give 6, and 5 give 5.
    int height = std::max(6, rows - 2);
    frame_ = CentredRect(width, std::min(height, rows), columns, rows);
    int textWidth = std::max(10, static_cast<int>(frame_.right - frame_.left) - 4);
    // text_ doesn't change after construction, so the lines depend on the width alone and are
    // wrapped again only when it differs. The initial -1 makes the first Draw wrap.
    if (textWidth != laidOutWidth_) {
        lines_ = WrapText(text_, textWidth);
        laidOutWidth_ = textWidth;
    }
    // Frame, text, blank, button, frame.
    page_ = std::max(1, static_cast<int>(frame_.bottom - frame_.top) - 4);
    // Needs the new lines_ and page_, as resizing changes both and could leave the view past the
    // end. A 22-row frame shows 18 lines, so 40 lines can start at 22 at most.
    first_ = std::clamp(first_, 0, std::max(0, static_cast<int>(lines_.size()) - page_));

    canvas.HideCursor();
    canvas.Fill(frame_, Style::Window);
    canvas.Frame(frame_, Style::Window, title_, Style::Title);
    for (int line = 0; line < page_ && first_ + line < static_cast<int>(lines_.size()); ++line)
        canvas.Text(frame_.left + 2, frame_.top + 1 + line, lines_[first_ + line], Style::Window);
    // The marks stand in the padding column right of the wrapped text, on the first and last text
    // rows, so they cover no words.
    if (first_ > 0) canvas.PutGlyph(frame_.right - 2, frame_.top + 1, Glyph::UpMore, Style::Window);
    if (first_ + page_ < static_cast<int>(lines_.size()))
        canvas.PutGlyph(frame_.right - 2, frame_.top + page_, Glyph::DownMore, Style::Window);

    Label close = ParseMnemonic(L"Close");
    int buttonWidth = 11;
    int x = frame_.left + (frame_.right - frame_.left - buttonWidth) / 2;
    int y = frame_.bottom - 2;
    ControlLook look;
    look.focused = true;
    DrawPushButton(canvas, x, y, buttonWidth, close, true, look);
    closeButton_ = RECT{x, y, x + buttonWidth, y + 1};
}

// Returns true to close and nothing to stay open; false is never returned.
std::optional<bool> HelpWindow::Handle(const Key& key) {
    // The same limit Draw applies, so a key at the end of the text doesn't store a position that
    // the next Draw would take back.
    int last = std::max(0, static_cast<int>(lines_.size()) - page_);
    switch (key.kind) {
        case Key::Kind::Char:
            if (key.character == L' ') {
                // Space pages down and stops at the end; it does not press Close.
                first_ = std::min(last, first_ + page_);
                return std::nullopt;
            }
            if (key.character == 27 || key.character == L'\r' || key.character == L'\n' || key.character == L'q')
                return true;
            return std::nullopt;
        case Key::Kind::Mouse:
            if (key.wheel != 0) {
                // Three lines for each notch; a positive wheel value moves towards the end.
                first_ = std::clamp(first_ + 3 * key.wheel, 0, last);
                return std::nullopt;
            }
            // The button is one row high, so comparing with its top row is enough.
            if (key.x >= closeButton_.left && key.x < closeButton_.right && key.y == closeButton_.top) return true;
            return std::nullopt;
        case Key::Kind::Code:
            switch (key.code) {
                case KEY_UP: first_ = std::max(0, first_ - 1); break;
                case KEY_DOWN: first_ = std::min(last, first_ + 1); break;
                case KEY_PPAGE: first_ = std::max(0, first_ - page_); break;
                case KEY_NPAGE: first_ = std::min(last, first_ + page_); break;
                case KEY_HOME: first_ = 0; break;
                case KEY_END: first_ = last; break;
                case KEY_ENTER: return true;
                default: break;
            }
            return std::nullopt;
        default: return std::nullopt;
    }
}

}  // namespace talterm
