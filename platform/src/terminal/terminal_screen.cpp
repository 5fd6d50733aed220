#include "terminal_screen.h"

#include "curses.h"
#include "locale_scope.h"
#include "terminal_restore.h"

#include <ncursesw/term.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cwchar>
#include <cstdio>
#include <cstdlib>

namespace talterm {
namespace {

// How long after an Esc the next key still counts as pressed with Alt.
constexpr int kAltDelayMs = 40;
// Reads that fail one after the other before the terminal counts as gone.
constexpr int kFailedReadsForClosed = 20;
// How long the bytes after the first of a character may be in coming.
constexpr int kContinuationDelayMs = 50;

termios gShellModes{};

std::string TerminalString(const char* capability) {
    char* value = tigetstr(capability);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

// What leaves curses mode when there is no time for ncurses to do it.
std::string LeaveSequence() {
    std::string sequence = TerminalString("sgr0") + TerminalString("cnorm") + TerminalString("rmkx");
    if (!TerminalString("kmous").empty()) sequence += "\033[?1006l\033[?1002l\033[?1000l";
    sequence += TerminalString("rmcup");
    return sequence;
}

// What takes curses mode again after a program's signal handler let the dialog go on.
std::string EnterSequence() {
    std::string sequence = TerminalString("smcup") + TerminalString("smkx");
    if (!TerminalString("kmous").empty()) sequence += "\033[?1000h";
    return sequence;
}

// The terminal type the screen is made for.
std::string TerminalType() {
    const char* type = std::getenv("TERM");
    return type != nullptr && *type != '\0' ? type : "vt100";
}

// Why a terminal of this type cannot draw a dialog, or "" when it can. Its terminfo entry is
// read apart from any screen, and let go again.
std::string WhyTypeCannotDraw(const std::string& type, int fd) {
    TERMINAL* previous = cur_term;
    int found = 0;
    std::string problem;
    if (setupterm(type.c_str(), fd, &found) != OK) {
        problem = found == 0 ? "is a hard-copy or generic terminal" : "is not known to terminfo";
    } else {
        char* address = tigetstr("cup");
        if (tigetflag("hc") > 0 || tigetflag("gn") > 0) problem = "is a hard-copy or generic terminal";
        else if (address == nullptr || address == reinterpret_cast<char*>(-1)) problem = "has no cursor addressing";
        TERMINAL* entry = cur_term;
        set_curterm(previous);
        del_curterm(entry);
    }
    if (problem.empty()) return {};
    return "The terminal type \"" + type + "\" " + problem + ": dialogs cannot be drawn on it.";
}

SCREEN* AsScreen(void* screen) { return static_cast<SCREEN*>(screen); }

// What one read of the terminal gave.
struct Input {
    enum class Kind { Character, Code, Dropped, Failed };
    Kind kind = Kind::Failed;
    int value = 0;  // the character, or the ncurses key code
};

// Reads one key as the locale encodes it: a key code of ncurses, or the bytes of one character.
// The bytes are decoded here rather than by wget_wch, which on a byte that begins no character
// goes on reading (and losing) the keys after it. A byte that cannot start or continue a
// character is dropped alone: the bytes read after it are put back and read again as keys of
// their own. `waitMs` is how long to wait for the key (-1: for ever).
Input ReadInput(int waitMs) {
    wtimeout(stdscr, waitMs);
    int first = wgetch(stdscr);
    if (first == ERR) return {};
    if (first > 0xFF) return {Input::Kind::Code, first};
    char bytes[MB_LEN_MAX];
    size_t count = 0;
    std::mbstate_t state{};
    int next = first;
    while (true) {
        bytes[count++] = static_cast<char>(next);
        wchar_t character = 0;
        size_t used = std::mbrtowc(&character, &bytes[count - 1], 1, &state);
        if (used != static_cast<size_t>(-1) && used != static_cast<size_t>(-2))
            return {Input::Kind::Character, static_cast<int>(character)};
        if (used == static_cast<size_t>(-2) && count < sizeof bytes) {
            // The rest of a character comes with its first byte; a lone first byte is dropped.
            wtimeout(stdscr, kContinuationDelayMs);
            next = wgetch(stdscr);
            if (next != ERR && next <= 0xFF) continue;
            if (next != ERR) ungetch(next);
        }
        for (size_t at = count; at-- > 1;) ungetch(static_cast<unsigned char>(bytes[at]));
        return {Input::Kind::Dropped, static_cast<unsigned char>(bytes[0])};
    }
}

}  // namespace

std::unique_ptr<TerminalScreen> TerminalScreen::Open(const std::string& path, std::string& problem) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    if (::isatty(fd) != 1) {
        ::close(fd);
        return nullptr;
    }
    problem = WhyTypeCannotDraw(TerminalType(), fd);
    if (!problem.empty()) {
        ::close(fd);
        return nullptr;
    }
    FILE* file = ::fdopen(fd, "r+");
    if (file == nullptr) {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<TerminalScreen> screen(new TerminalScreen());
    screen->path_ = path;
    screen->fd_ = fd;
    screen->file_ = file;
    return screen;
}

TerminalScreen::~TerminalScreen() {
    End();
    if (screen_ != nullptr) delscreen(AsScreen(screen_));
    if (file_ != nullptr) std::fclose(static_cast<FILE*>(file_));
}

bool TerminalScreen::CreateScreen() {
    ::tcgetattr(fd_, &gShellModes);
    FILE* file = static_cast<FILE*>(file_);
    // ncurses puts handlers of its own on the program's signals; they go again at once.
    SaveProgramSignals();
    SCREEN* screen = newterm(TerminalType().c_str(), file, file);
    TakeCursesHandlers();
    if (screen == nullptr) return false;
    screen_ = screen;
    set_term(screen);
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    set_escdelay(25);
    if (has_colors()) {
        start_color();
        use_default_colors();
    }
    mousemask(BUTTON1_PRESSED | BUTTON4_PRESSED | BUTTON5_PRESSED, nullptr);
    mouseinterval(0);
    return true;
}

bool TerminalScreen::Begin() {
    if (active_) return true;
    LocaleScope locale;
    if (screen_ == nullptr) {
        if (!CreateScreen()) return false;
    } else {
        set_term(AsScreen(screen_));
        ::tcgetattr(fd_, &gShellModes);
        reset_prog_mode();
        // The screen may have changed while we were away: draw it all anew.
        clearok(curscr, TRUE);
    }
    active_ = true;
    TerminalModes modes;
    modes.fd = fd_;
    modes.shellModes = gShellModes;
    ::tcgetattr(fd_, &modes.programModes);
    modes.leave = LeaveSequence();
    modes.enter = EnterSequence();
    ArmTerminalRestore(modes);
    return true;
}

void TerminalScreen::End() {
    if (!active_) return;
    LocaleScope locale;
    set_term(AsScreen(screen_));
    endwin();
    std::fflush(static_cast<FILE*>(file_));
    DisarmTerminalRestore();
    active_ = false;
}

int TerminalScreen::Columns() const {
    if (active_) return COLS;
    winsize size{};
    if (::ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

int TerminalScreen::Rows() const {
    if (active_) return LINES;
    winsize size{};
    if (::ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) return size.ws_row;
    return 24;
}

Key TerminalScreen::ReadKey() {
    Key key;
    if (!active_) return key;
    LocaleScope locale;
    while (true) {
        Input input = ReadInput(-1);
        if (input.kind == Input::Kind::Failed && TakeResumedFromSignal()) {
            // The program's handler of a signal let the dialog go on: all of it is drawn anew.
            clearok(curscr, TRUE);
            key.kind = Key::Kind::Resize;
            return key;
        }
        if (input.kind == Input::Kind::Failed) {
            pollfd poll{fd_, POLLIN, 0};
            bool hungUp = ::poll(&poll, 1, 0) > 0 && (poll.revents & (POLLHUP | POLLERR | POLLNVAL));
            if (hungUp || ++failedReads_ >= kFailedReadsForClosed) return Key{};
            continue;
        }
        failedReads_ = 0;
        if (input.kind == Input::Kind::Dropped) continue;
        if (input.kind == Input::Kind::Character && input.value == 27 && !key.alt) {
            // Esc alone, or the first half of Alt and a key.
            Input next = ReadInput(kAltDelayMs);
            while (next.kind == Input::Kind::Dropped) next = ReadInput(kAltDelayMs);
            if (next.kind == Input::Kind::Failed) {
                key.kind = Key::Kind::Char;
                key.character = 27;
                return key;
            }
            key.alt = true;
            input = next;
        }
        if (input.kind == Input::Kind::Character) {
            key.kind = Key::Kind::Char;
            key.character = static_cast<wchar_t>(input.value);
            return key;
        }
        if (input.value == KEY_RESIZE) {
            key.kind = Key::Kind::Resize;
            return key;
        }
        if (input.value == KEY_MOUSE) {
            MEVENT event{};
            if (getmouse(&event) != OK) continue;
            key.kind = Key::Kind::Mouse;
            key.x = event.x;
            key.y = event.y;
            if (event.bstate & BUTTON4_PRESSED) key.wheel = -1;
            else if (event.bstate & BUTTON5_PRESSED) key.wheel = 1;
            else if (!(event.bstate & BUTTON1_PRESSED)) continue;
            return key;
        }
        key.kind = Key::Kind::Code;
        key.code = input.value;
        return key;
    }
}

}  // namespace talterm
