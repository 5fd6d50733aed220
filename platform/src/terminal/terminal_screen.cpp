#include "terminal_screen.h"

#include "curses.h"
#include "locale_scope.h"
#include "terminal_restore.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace talterm {
namespace {

// How long after an Esc the next key still counts as pressed with Alt.
constexpr int kAltDelayMs = 40;
// Reads that fail one after the other before the terminal counts as gone.
constexpr int kFailedReadsForClosed = 20;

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

SCREEN* AsScreen(void* screen) { return static_cast<SCREEN*>(screen); }

}  // namespace

std::unique_ptr<TerminalScreen> TerminalScreen::Open(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    if (::isatty(fd) != 1) {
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
    const char* type = std::getenv("TERM");
    SCREEN* screen = newterm(type != nullptr && *type != '\0' ? type : "vt100", file, file);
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
    ArmTerminalRestore(fd_, gShellModes, LeaveSequence());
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
        wtimeout(stdscr, -1);
        wint_t character = 0;
        int result = wget_wch(stdscr, &character);
        if (result == ERR) {
            pollfd poll{fd_, POLLIN, 0};
            bool hungUp = ::poll(&poll, 1, 0) > 0 && (poll.revents & (POLLHUP | POLLERR | POLLNVAL));
            if (hungUp || ++failedReads_ >= kFailedReadsForClosed) return Key{};
            continue;
        }
        failedReads_ = 0;
        if (result == OK && character == 27 && !key.alt) {
            // Esc alone, or the first half of Alt and a key.
            wtimeout(stdscr, kAltDelayMs);
            wint_t next = 0;
            int nextResult = wget_wch(stdscr, &next);
            if (nextResult == ERR) {
                key.kind = Key::Kind::Char;
                key.character = 27;
                return key;
            }
            key.alt = true;
            result = nextResult;
            character = next;
        }
        if (result == OK) {
            key.kind = Key::Kind::Char;
            key.character = static_cast<wchar_t>(character);
            return key;
        }
        if (character == KEY_RESIZE) {
            key.kind = Key::Kind::Resize;
            return key;
        }
        if (character == KEY_MOUSE) {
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
        key.code = static_cast<int>(character);
        return key;
    }
}

}  // namespace talterm
