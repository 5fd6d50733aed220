/*
 * Runs dialogs and the front end's own windows on one curses screen, repainting the whole picture
 * before waiting for a key. WaitForInput handles one key and returns to its caller, while
 * RunOverlay loops until its window answers. Both hold a Showing, and the screen is given back
 * once no Showing, open dialog or overlay remains, so an open dialog keeps curses mode between
 * waits. Pan offsets live in a per-dialog state that DialogOpened resets and DialogEnded drops.
 */
#include "terminal_frontend.h"

#include "curses.h"
#include "dialog_keys.h"
#include "dialog_layout.h"
#include "dialog_painter.h"
#include "folder_browser_window.h"
#include "help_window.h"
#include "locale_scope.h"
#include "message_box_window.h"
#include "terminal_entry.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace talterm {
namespace {

// A cursor's resource id, as the front end is told it.
int CursorId(LPCSTR cursor) { return static_cast<int>(reinterpret_cast<ULONG_PTR>(cursor)); }

// The working directory can be unreadable or deleted, so the error_code form is used and HOME,
// then the root, stand in for it.
std::filesystem::path StartingFolder() {
    std::error_code error;
    auto folder = std::filesystem::current_path(error);
    if (!error) return folder;
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    return "/";
}

// Where a window of [low, high) cells on one axis is best seen through `size` cells: whole
// when it fits, moved as little as it takes; else with the cells [first, last) of what has the
// focus in sight.
int PanAxis(int origin, int low, int high, int first, int last, int size) {
    // When the window fits, high - size is at most low, so the clamp has a valid range. For cells
    // 10 to 50 in a size of 80 it is -30 to 10, and an origin of 0 stays put.
    if (high - low <= size) return std::clamp(origin, high - size, low);
    if (first < origin) origin = first - 1;
    // One spare cell is left beyond the focus. For cells 0 to 100 in a size of 80 with the focus
    // at 90 to 95, origin 0 becomes 16; the final clamp keeps the view from running past the
    // window.
    if (last > origin + size) origin = last - size + 1;
    return std::clamp(origin, low, high - size);
}

}  // namespace

// Curses mode for as long as one of these lives (they nest); afterwards the terminal is handed
// back unless a dialog is still open.
class TerminalFrontEnd::Showing {
public:
    explicit Showing(TerminalFrontEnd& frontEnd) : frontEnd_(frontEnd) {
        // Only a successful Begin is counted, and the destructor undoes only what was counted, so
        // a failed Showing leaves the total unchanged.
        ok_ = frontEnd_.screen_->Begin();
        if (ok_) {
            ++frontEnd_.showing_;
            InitTheme();
        }
    }
    ~Showing() {
        if (!ok_) return;
        --frontEnd_.showing_;
        frontEnd_.LeaveWhenIdle();
    }
    Showing(const Showing&) = delete;
    Showing& operator=(const Showing&) = delete;
    bool Ok() const { return ok_; }

private:
    TerminalFrontEnd& frontEnd_;
    bool ok_ = false;
};

class TerminalFrontEnd::OverlayOnTop {
public:
    OverlayOnTop(TerminalFrontEnd& frontEnd, Overlay& overlay) : frontEnd_(frontEnd) {
        // The overlay is borrowed, not owned, and has to outlive this object. Removal takes the
        // last entry, so these objects must be destroyed in reverse order of creation, as nested
        // scopes do.
        frontEnd_.overlays_.push_back(&overlay);
    }
    ~OverlayOnTop() { frontEnd_.overlays_.pop_back(); }
    OverlayOnTop(const OverlayOnTop&) = delete;
    OverlayOnTop& operator=(const OverlayOnTop&) = delete;

private:
    TerminalFrontEnd& frontEnd_;
};

TerminalFrontEnd::TerminalFrontEnd(std::unique_ptr<TerminalScreen> screen) : screen_(std::move(screen)) {}

TerminalFrontEnd::~TerminalFrontEnd() {
    // The registration is cleared only if it still points here, so a front end set in the meantime
    // is left in place.
    if (talwin::CurrentFrontEnd() == this) talwin::SetFrontEnd(nullptr);
    screen_->End();
}

void TerminalFrontEnd::LeaveWhenIdle() {
    // Each of the three holds the screen: a running loop, a dialog open between waits, and an
    // overlay.
    if (showing_ == 0 && openDialogs_ == 0 && overlays_.empty()) screen_->End();
}

RECT TerminalFrontEnd::DesktopRect() const { return RECT{0, 0, screen_->Columns(), screen_->Rows()}; }

void TerminalFrontEnd::PanToFocus(const talwin::view::DialogView& top, DialogState& state, int columns, int rows) {
    // With no focused control the whole dialog is the target. An open drop-down list takes
    // precedence over the focused control, so that its list is panned into sight.
    RECT target = top.cells;
    for (const auto& control : top.controls)
        if (control.focused) target = control.cells;
    if (state.dropDown.combo != nullptr)
        for (const auto& control : top.controls)
            if (control.handle == state.dropDown.combo) target = DialogLayout(top).DropDownCells(control);
    state.originX = PanAxis(state.originX, top.cells.left, top.cells.right, target.left, target.right, columns);
    state.originY = PanAxis(state.originY, top.cells.top, top.cells.bottom, target.top, target.bottom, rows);
}

void TerminalFrontEnd::Redraw() {
    // Callers need not check whether the screen is in use: outside curses mode a redraw does
    // nothing.
    if (!screen_->Active()) return;
    LocaleScope locale;
    int columns = screen_->Columns(), rows = screen_->Rows();
    Canvas canvas(0, 0, columns, rows);
    std::vector<HWND> stack = talwin::view::ModalStack();
    HWND top = stack.empty() ? nullptr : stack.back();
    // The top dialog's pan sets the origin for the entire stack, so the dialogs beneath shift with
    // it and keep their relative places.
    if (top != nullptr) {
        if (auto view = talwin::view::Dialog(top)) {
            DialogState& state = dialogs_[top];
            PanToFocus(*view, state, columns, rows);
            canvas.SetOrigin(state.originX, state.originY);
        }
    }
    canvas.Clear(Style::Desktop);
    RECT topCells{};
    for (HWND dialog : stack) {
        auto view = talwin::view::Dialog(dialog);
        if (!view) continue;
        // The last argument is true for the top dialog alone, and for none while an overlay is
        // open.
        PaintDialog(canvas, *view, dialogs_[dialog], dialog == top && overlays_.empty());
        if (dialog == top) topCells = view->cells;
    }
    // Read before the origin is reset, since the comparisons below need the visible area in the
    // dialogs' coordinates. The arrows and overlays are then placed in terminal coordinates.
    // Without a top dialog topCells stays empty and no arrow is drawn.
    RECT visible = canvas.Visible();
    canvas.SetOrigin(0, 0);
    // Arrows on the terminal's edges where the dialog goes on beyond them.
    int middleRow = std::clamp<int>((topCells.top + topCells.bottom) / 2 - visible.top, 0, rows - 1);
    int middleColumn = std::clamp<int>((topCells.left + topCells.right) / 2 - visible.left, 0, columns - 1);
    if (topCells.left < visible.left) canvas.PutGlyph(0, middleRow, Glyph::LeftMore, Style::Title);
    if (topCells.right > visible.right) canvas.PutGlyph(columns - 1, middleRow, Glyph::RightMore, Style::Title);
    if (topCells.top < visible.top) canvas.PutGlyph(middleColumn, 0, Glyph::UpMore, Style::Title);
    if (topCells.bottom > visible.bottom) canvas.PutGlyph(middleColumn, rows - 1, Glyph::DownMore, Style::Title);
    // Later overlays cover earlier ones, so the newest, which is also the one receiving keys, ends
    // up on top.
    for (Overlay* overlay : overlays_) overlay->Draw(canvas);
    // A box of ours waits for the user, however busy the work around it.
    if (busy_ && overlays_.empty()) {
        std::wstring_view text = LocaleIsUtf8() ? L" Working\u2026 " : L" Working... ";
        int width = DisplayWidth(text);
        canvas.Text(std::max(0, columns - width - 1), rows - 1, text, Style::Busy);
        canvas.HideCursor();
    }
    canvas.Show();
}

template <typename Window, typename Answer, typename... Arguments>
Answer TerminalFrontEnd::RunOverlay(Answer failed, const Arguments&... arguments) {
    try {
        Showing showing(*this);
        if (!showing.Ok()) return failed;
        std::optional<Window> window;
        {
            // The user's locale is in force while the window is built and again while it handles a
            // key, but not while ReadKey waits. Redraw sets it for itself.
            LocaleScope locale;
            window.emplace(arguments...);
        }
        // Declared after showing and window, so it is destroyed first: the overlay leaves the list
        // before the window dies, and LeaveWhenIdle in Showing's destructor finds the list without
        // it.
        OverlayOnTop onTop(*this, *window);
        while (true) {
            Redraw();
            Key key = screen_->ReadKey();
            if (key.kind == Key::Kind::Closed) return failed;
            // A resize needs no handling of its own, as the next pass redraws at the new size.
            if (key.kind == Key::Kind::Resize) continue;
            LocaleScope locale;
            if (auto answer = window->Handle(key)) return *answer;
        }
    } catch (...) {
        return failed;
    }
}

int TerminalFrontEnd::ShowMessageBox(const talwin::MessageBoxRequest& request) {
    return RunOverlay<MessageBoxWindow>(0, request);
}

void TerminalFrontEnd::CursorChanged(int cursorId) {
    // The state is remembered even when nothing is on screen, so a dialog drawn later still shows
    // the notice.
    busy_ = cursorId == CursorId(IDC_WAIT);
    try {
        // The work that follows a wait cursor keeps the terminal to itself: show it now.
        Redraw();
    } catch (...) {
    }
}

void TerminalFrontEnd::DialogOpened(HWND dialog) {
    // Counting the dialog does not start curses mode; the first WaitForInput does. The count then
    // keeps the screen from being released between waits.
    ++openDialogs_;
    dialogs_[dialog] = DialogState{};
    // A dialog over another one starts where its owner is panned to.
    std::vector<HWND> stack = talwin::view::ModalStack();
    // The owner is taken to be the entry below the last, so the new dialog must already be on the
    // modal stack.
    if (stack.size() >= 2) {
        const DialogState& owner = dialogs_[stack[stack.size() - 2]];
        dialogs_[dialog].originX = owner.originX;
        dialogs_[dialog].originY = owner.originY;
    }
}

void TerminalFrontEnd::DialogEnded(HWND dialog, INT_PTR) {
    dialogs_.erase(dialog);
    if (openDialogs_ > 0) --openDialogs_;
    LeaveWhenIdle();
}

bool TerminalFrontEnd::WaitForInput(HWND dialog) {
    try {
        Showing showing(*this);
        // False means that no input can come: the screen did not start, the terminal closed or
        // something threw. True means a key was dealt with or the dialog no longer has a view.
        if (!showing.Ok()) return false;
        while (true) {
            Redraw();
            Key key = screen_->ReadKey();
            if (key.kind == Key::Kind::Closed) return false;
            if (key.kind == Key::Kind::Resize) continue;
            // The view is fetched again after the wait instead of reusing what was drawn, so the
            // key is applied to the dialog's current state.
            auto view = talwin::view::Dialog(dialog);
            if (!view) return true;
            LocaleScope locale;
            HandleDialogKey(*view, dialogs_[dialog], key);
            return true;
        }
    } catch (...) {
        return false;
    }
}

talwin::FolderBrowserAnswer TerminalFrontEnd::BrowseForFolder(const talwin::FolderBrowserRequest& request) {
    return RunOverlay<FolderBrowserWindow>(talwin::FolderBrowserAnswer{}, request, StartingFolder());
}

void TerminalFrontEnd::ShowHelp(const talwin::HelpRequest& request) {
    // The viewer runs to its end inside this call, so a request to quit help has nothing to show.
    if (request.command == HELP_QUIT) return;
    RunOverlay<HelpWindow>(false, request);
}

}  // namespace talterm

extern "C" __attribute__((visibility("default"))) talwin::FrontEnd* TalwinStartTerminalFrontEnd(
    const char* terminalPath, char* problem, unsigned long problemSize) {
    if (problem != nullptr && problemSize > 0) problem[0] = '\0';
    // One front end for the life of the process; its end hands the terminal back.
    static std::unique_ptr<talterm::TerminalFrontEnd> frontEnd;
    // Later calls get the same front end, whatever path they pass. A failed attempt stores
    // nothing, so another call tries to open the terminal again.
    if (frontEnd) return frontEnd.get();
    if (terminalPath == nullptr) return nullptr;
    std::string why;
    auto screen = talterm::TerminalScreen::Open(terminalPath, why);
    if (!screen) {
        // A reason longer than the buffer is cut short, and snprintf still ends it with a zero.
        if (problem != nullptr && problemSize > 0) std::snprintf(problem, problemSize, "%s", why.c_str());
        return nullptr;
    }
    frontEnd = std::make_unique<talterm::TerminalFrontEnd>(std::move(screen));
    return frontEnd.get();
}
