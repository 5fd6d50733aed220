/*
 * Shows the subfolders of one folder and lets the user walk from folder to folder until one is
 * chosen or the browser is cancelled. Open is the single place that changes the folder; it refills
 * the entries and the path box together and resets the caret. Draw computes the list height and
 * the cell rectangles, and Handle uses them for paging and mouse hits, so input is read against
 * the last drawn layout. Handle returns nothing while the browser stays open and an answer when it
 * is done.
 */
#include "folder_browser_window.h"

#include "curses.h"
#include "widgets.h"

#include <algorithm>
#include <cwctype>
#include <system_error>

namespace talterm {
namespace {

namespace fs = std::filesystem;

// Compares character by character in lower case; names that differ only in case count as equal, so
// their order among themselves is not fixed.
bool LessNoCase(const std::wstring& a, const std::wstring& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](wchar_t x, wchar_t y) { return std::towlower(x) < std::towlower(y); });
}

// Right and bottom are exclusive, as in the rectangles Draw builds, so neighbouring areas share no
// cell.
bool Contains(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

std::wstring ErrorText(const std::error_code& error) { return ToWide(error.message()); }

}  // namespace

FolderBrowserWindow::FolderBrowserWindow(const talwin::FolderBrowserRequest& request, fs::path start)
    : title_(ToWide(request.title)) {
    Open(start);
}

// Makes `folder` the current one even when it can't be listed; the reason then goes to problem_,
// and ".." still offers a way out. The focus is left as it is.
void FolderBrowserWindow::Open(const fs::path& folder) {
    std::error_code error;
    fs::path absolute = fs::absolute(folder, error).lexically_normal();
    // Normalizing keeps a trailing slash, and "/home/user/" has an empty file name. Without this
    // step, going up from it would only drop the slash and stay in the same folder. The root has
    // no relative part and is left alone.
    if (absolute.has_relative_path() && absolute.filename().empty()) absolute = absolute.parent_path();
    folder_ = absolute;
    entries_.clear();
    problem_.clear();
    caret_ = 0;
    top_ = 0;
    // Always entry 0 when present, since only `found` is sorted below; going up with Backspace or
    // Left depends on that. The root has no such entry.
    if (folder_.has_relative_path()) entries_.push_back(Entry{"..", L".."});
    std::vector<Entry> found;
    // With this option a folder closed to us by its permissions lists as empty without an error;
    // other failures are reported through `error`.
    fs::directory_iterator it(folder_, fs::directory_options::skip_permission_denied, error);
    if (error) {
        problem_ = L"(" + ErrorText(error) + L")";
    } else {
        for (; it != fs::directory_iterator(); it.increment(error)) {
            if (error) {
                problem_ = L"(" + ErrorText(error) + L")";
                break;
            }
            std::string name = it->path().filename().string();
            if (name.empty() || name[0] == '.') continue;
            std::error_code statError;
            // Links to folders count as folders, because the check follows them. The separate
            // error code makes an entry that can't be examined, such as a dangling link, merely
            // drop out of the list.
            if (!it->is_directory(statError)) continue;
            // The original bytes are kept beside the shown text, so a name that doesn't decode in
            // this locale can still be opened.
            found.push_back(Entry{name, ToWide(name) + L"/"});
        }
    }
    // The shown text ends in "/", which takes part in the comparison: "a-b/" sorts before "a/"
    // because "-" comes before "/".
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return LessNoCase(a.shown, b.shown); });
    entries_.insert(entries_.end(), found.begin(), found.end());
    path_.text = ToWide(folder_.string());
    path_.caret = static_cast<int>(path_.text.size());
}

void FolderBrowserWindow::OpenEntry(size_t index) {
    // In an empty list the caret can be 0, or -1 after Down or End; -1 becomes a huge index in the
    // cast, and both are turned away here.
    if (index >= entries_.size()) return;
    // Copied first, because Open replaces folder_.
    fs::path previous = folder_;
    if (entries_[index].name == "..") {
        Open(folder_.parent_path());
        // Back in the parent, the caret rests on the folder we came from.
        std::string came = previous.filename().string();
        // A folder whose name starts with a dot is not listed, so after leaving one the caret
        // stays on the first entry, where Open put it.
        for (size_t at = 0; at < entries_.size(); ++at)
            if (entries_[at].name == came) caret_ = static_cast<int>(at);
    } else {
        Open(folder_ / entries_[index].name);
    }
}

// Checks the disk again before answering, since the folder may have changed since it was listed.
std::optional<talwin::FolderBrowserAnswer> FolderBrowserWindow::Choose() const {
    talwin::FolderBrowserAnswer answer;
    std::error_code error;
    if (!fs::is_directory(folder_, error)) {
        // The folder went away while it was shown: there is no path to give.
        answer.kind = talwin::FolderBrowserAnswer::Kind::NoPath;
        // If the path now names a plain file there may be no error at all; that too is reported as
        // path not found.
        answer.lastError = error == std::errc::permission_denied ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
        return answer;
    }
    answer.kind = talwin::FolderBrowserAnswer::Kind::Folder;
    // Taken from folder_, not from the path box: text typed there but not confirmed with Enter has
    // no effect on the answer.
    answer.path = folder_.string();
    return answer;
}

void FolderBrowserWindow::NextFocus(int step) {
    // Adding 4 keeps the remainder from going negative: one step back from List gives (0 - 1 + 4)
    // % 4 = 3, Cancel. The same sum serves jumps, as from Cancel to Path with step -2.
    int focus = (static_cast<int>(focus_) + step + 4) % 4;
    focus_ = static_cast<Focus>(focus);
    // Entering the box starts from the folder really shown and drops a refused path left there. A
    // click in the box that already has the focus does the same, with step 0.
    if (focus_ == Focus::Path) {
        path_.text = ToWide(folder_.string());
        path_.caret = static_cast<int>(path_.text.size());
    }
}

// Besides drawing, this settles the caret and scroll position and records where the mouse targets
// are.
void FolderBrowserWindow::Draw(Canvas& canvas) {
    RECT visible = canvas.Visible();
    int columns = visible.right - visible.left, rows = visible.bottom - visible.top;
    int width = std::min(columns, 72);
    int height = std::min(rows, 22);
    RECT frame = CentredRect(width, height, columns, rows);
    canvas.HideCursor();
    canvas.Fill(frame, Style::Window);
    canvas.Frame(frame, Style::Window, L"Browse for Folder", Style::Title);

    int left = frame.left + 2, right = frame.right - 2;
    int y = frame.top + 1;
    canvas.Text(left, y, FitWidth(title_, right - left), Style::Window);
    y += 1;
    Label folderLabel = ParseMnemonic(L"&Folder:");
    int fieldLeft = canvas.LabelText(left, y, folderLabel, Style::Window) + 1;
    pathCells_ = RECT{fieldLeft, y, right, y + 1};
    int fieldWidth = right - fieldLeft - 2;
    // Elsewhere the box follows folder_; while it has the focus, the text being typed must survive
    // redrawing.
    if (focus_ != Focus::Path) {
        path_.text = ToWide(folder_.string());
        path_.caret = static_cast<int>(path_.text.size());
    }
    ScrollLineToCaret(path_, fieldWidth);
    Style fieldStyle = focus_ == Focus::Path ? Style::FocusedField : Style::Field;
    canvas.Text(fieldLeft, y, L"[", Style::Window);
    canvas.Fill(RECT{fieldLeft + 1, y, right - 1, y + 1}, fieldStyle);
    std::wstring_view shown = FitWidth(std::wstring_view(path_.text).substr(path_.scroll), fieldWidth);
    canvas.Text(fieldLeft + 1, y, shown, fieldStyle);
    canvas.Text(right - 1, y, L"]", Style::Window);
    // Measured in cells, not characters: after two narrow characters and a wide one the cursor
    // stands 4 cells in.
    int caretX = fieldLeft + 1 + DisplayWidth(std::wstring_view(path_.text).substr(path_.scroll, path_.caret - path_.scroll));

    y += 1;
    // Leaves four rows below the list: the hint, a blank, the buttons and the frame. In a frame 22
    // rows high the list frame takes 15 rows, which leaves 13 for entries.
    int listBottom = frame.bottom - 4;
    RECT listFrame{left, y, right, listBottom};
    canvas.Frame(listFrame, Style::Window);
    listCells_ = RECT{left + 1, y + 1, right - 1, listBottom - 1};
    // At least 1 even in a tiny terminal, so that a page always moves the caret.
    listRows_ = std::max(1, static_cast<int>(listCells_.bottom - listCells_.top));
    caret_ = std::clamp(caret_, 0, std::max(0, static_cast<int>(entries_.size()) - 1));
    // Scrolls just far enough: with 13 rows from entry 0, a caret on entry 13 makes entry 1 the
    // first.
    if (caret_ < top_) top_ = caret_;
    if (caret_ >= top_ + listRows_) top_ = caret_ - listRows_ + 1;
    canvas.Fill(listCells_, Style::Field);
    // Names are drawn at full length, and the clip cuts them at the list's edge. It is lifted
    // before the scroll marks, which sit on the frame itself.
    RECT previousClip = canvas.SetClip(listCells_);
    for (int row = 0; row < listRows_ && top_ + row < static_cast<int>(entries_.size()); ++row) {
        int index = top_ + row;
        bool atCaret = index == caret_;
        Style style = atCaret ? (focus_ == Focus::List ? Style::Highlight : Style::Selected) : Style::Field;
        int rowY = listCells_.top + row;
        if (atCaret) canvas.Fill(RECT{listCells_.left, rowY, listCells_.right, rowY + 1}, style);
        canvas.Text(listCells_.left + 1, rowY, entries_[index].shown, style);
        if (atCaret && focus_ == Focus::List) canvas.PlaceCursor(listCells_.left + 1, rowY);
    }
    // Goes on the row after the entries, or over the last row when they fill the list.
    if (!problem_.empty())
        canvas.Text(listCells_.left + 1, std::min<int>(listCells_.top + static_cast<int>(entries_.size()), listCells_.bottom - 1),
                    problem_, Style::Field);
    canvas.SetClip(previousClip);
    if (top_ > 0) canvas.PutGlyph(right - 1, listFrame.top, Glyph::UpMore, Style::Window);
    if (top_ + listRows_ < static_cast<int>(entries_.size()))
        canvas.PutGlyph(right - 1, listBottom - 1, Glyph::DownMore, Style::Window);

    canvas.Text(left, frame.bottom - 4,
                FitWidth(L"Enter: open a folder   Backspace: go up   OK: take the folder above", right - left),
                Style::Window);
    int buttonWidth = 12;
    // Two buttons and a gap of 2 take 26 columns; in a frame of 72 they start 23 columns in.
    int buttonsLeft = frame.left + (frame.right - frame.left - (2 * buttonWidth + 2)) / 2;
    int buttonY = frame.bottom - 2;
    ControlLook okLook, cancelLook;
    okLook.focused = focus_ == Focus::Ok;
    cancelLook.focused = focus_ == Focus::Cancel;
    DrawPushButton(canvas, buttonsLeft, buttonY, buttonWidth, ParseMnemonic(L"&OK"), focus_ != Focus::Cancel, okLook);
    DrawPushButton(canvas, buttonsLeft + buttonWidth + 2, buttonY, buttonWidth, ParseMnemonic(L"&Cancel"),
                   focus_ == Focus::Cancel, cancelLook);
    okCells_ = RECT{buttonsLeft, buttonY, buttonsLeft + buttonWidth, buttonY + 1};
    cancelCells_ = RECT{buttonsLeft + buttonWidth + 2, buttonY, buttonsLeft + 2 * buttonWidth + 2, buttonY + 1};
    if (focus_ == Focus::Path) canvas.PlaceCursor(caretX, y - 1);
}

// Never ends the browser: Enter here opens the folder under the caret, and choosing is left to OK.
std::optional<talwin::FolderBrowserAnswer> FolderBrowserWindow::HandleList(const Key& key) {
    int count = static_cast<int>(entries_.size());
    if (key.kind == Key::Kind::Code) {
        switch (key.code) {
            case KEY_UP: caret_ = std::max(0, caret_ - 1); break;
            case KEY_DOWN: caret_ = std::min(count - 1, caret_ + 1); break;
            case KEY_PPAGE: caret_ = std::max(0, caret_ - listRows_); break;
            case KEY_NPAGE: caret_ = std::min(count - 1, caret_ + listRows_); break;
            case KEY_HOME: caret_ = 0; break;
            case KEY_END: caret_ = count - 1; break;
            case KEY_RIGHT:
            case KEY_ENTER: OpenEntry(static_cast<size_t>(caret_)); break;
            case KEY_LEFT:
            case KEY_BACKSPACE:
                // At the root entry 0 would be a subfolder, so going up must do nothing there.
                if (folder_.has_relative_path()) OpenEntry(0);
                break;
            default: break;
        }
        return std::nullopt;
    }
    if (key.kind != Key::Kind::Char) return std::nullopt;
    wchar_t character = key.character;
    // Enter and Backspace may arrive as characters instead of key codes, so both forms are handled
    // alike.
    if (character == L'\r' || character == L'\n') OpenEntry(static_cast<size_t>(caret_));
    else if (character == 127 || character == 8) {
        if (folder_.has_relative_path()) OpenEntry(0);
    } else if (std::iswprint(character)) {
        // A letter moves the caret to the next folder that begins with it.
        for (int step = 1; step <= count; ++step) {
            // Begins after the caret and wraps round, so repeating a letter cycles through its
            // matches. With 5 entries and the caret on 3 the order is 4, 0, 1, 2, 3. An empty list
            // never reaches the division.
            int index = (caret_ + step) % count;
            const std::wstring& shown = entries_[index].shown;
            if (!shown.empty() && std::towlower(shown[0]) == std::towlower(character)) {
                caret_ = index;
                break;
            }
        }
    }
    return std::nullopt;
}

std::optional<talwin::FolderBrowserAnswer> FolderBrowserWindow::HandlePath(const Key& key) {
    bool enter = (key.kind == Key::Kind::Char && (key.character == L'\r' || key.character == L'\n')) ||
                 (key.kind == Key::Kind::Code && key.code == KEY_ENTER);
    if (!enter) {
        ApplyLineKey(path_, key, 0);
        return std::nullopt;
    }
    // A relative path is looked up from the process's current directory, not from the folder
    // shown.
    fs::path typed = ToAnsi(path_.text);
    std::error_code error;
    if (fs::is_directory(typed, error)) {
        Open(typed);
        // The focus moves to the list only on success; a refused path leaves text and focus in
        // place to be corrected.
        focus_ = Focus::List;
    } else {
        // The entries stay as they were, and the message remains until the next Open clears it.
        problem_ = L"(no folder " + path_.text + L")";
    }
    return std::nullopt;
}

// Mouse, Esc, Tab and Alt keys are dealt with before the focused control sees anything, so they
// work from everywhere and never end up in the path box.
std::optional<talwin::FolderBrowserAnswer> FolderBrowserWindow::Handle(const Key& key) {
    using Answer = talwin::FolderBrowserAnswer;
    if (key.kind == Key::Kind::Mouse) {
        if (key.wheel != 0) {
            // Moves the caret, not the view: Draw scrolls back to the caret, so scrolling alone
            // would not last.
            caret_ = std::clamp(caret_ + key.wheel, 0, std::max(0, static_cast<int>(entries_.size()) - 1));
        } else if (Contains(okCells_, key.x, key.y)) {
            return Choose();
        } else if (Contains(cancelCells_, key.x, key.y)) {
            return Answer{};
        } else if (Contains(pathCells_, key.x, key.y)) {
            NextFocus(static_cast<int>(Focus::Path) - static_cast<int>(focus_));
        } else if (Contains(listCells_, key.x, key.y)) {
            // With the list starting at row 4 and top_ at 5, a click on row 6 means entry 7. Rows
            // below the last entry only bring the focus.
            int index = top_ + (key.y - static_cast<int>(listCells_.top));
            if (index < static_cast<int>(entries_.size())) {
                // A click puts the caret on a folder, a click on the caret's folder opens it.
                if (index == caret_ && focus_ == Focus::List) OpenEntry(static_cast<size_t>(index));
                else caret_ = index;
            }
            // Set after the test above, so a click coming from another control never opens a
            // folder, even on the caret's entry.
            focus_ = Focus::List;
        }
        return std::nullopt;
    }
    if (key.kind == Key::Kind::Char) {
        wchar_t character = key.character;
        if (character == 27) return Answer{};
        if (character == L'\t') {
            NextFocus(1);
            return std::nullopt;
        }
        if (key.alt) {
            switch (std::towlower(character)) {
                case L'o': return Choose();
                case L'c': return Answer{};
                case L'f': NextFocus(static_cast<int>(Focus::Path) - static_cast<int>(focus_)); return std::nullopt;
                // Other Alt letters are swallowed here, so they neither search the list nor type
                // into the box.
                default: return std::nullopt;
            }
        }
    }
    if (key.kind == Key::Kind::Code && key.code == KEY_BTAB) {
        NextFocus(-1);
        return std::nullopt;
    }
    switch (focus_) {
        case Focus::List: return HandleList(key);
        case Focus::Path: return HandlePath(key);
        case Focus::Ok:
        case Focus::Cancel: {
            bool press = key.kind == Key::Kind::Char &&
                         (key.character == L'\r' || key.character == L'\n' || key.character == L' ');
            press = press || (key.kind == Key::Kind::Code && key.code == KEY_ENTER);
            if (press) return focus_ == Focus::Ok ? Choose() : std::optional<Answer>(Answer{});
            if (key.kind == Key::Kind::Code && (key.code == KEY_LEFT || key.code == KEY_RIGHT))
                focus_ = focus_ == Focus::Ok ? Focus::Cancel : Focus::Ok;
            // Plain letters act as shortcuts only on the buttons; in the list they search and in
            // the box they are text.
            if (key.kind == Key::Kind::Char) {
                if (std::towlower(key.character) == L'o') return Choose();
                if (std::towlower(key.character) == L'c') return Answer{};
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace talterm
