// The terminal device the front end draws on, through ncurses: opened on first use, in curses
// mode only while something is shown, and always handed back as it was found — when the front
// end is done showing, when the process ends, and when a signal ends it.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace talterm {

// One keystroke or mouse event, as the front end needs it.
struct Key {
    enum class Kind {
        Char,     // `character`, possibly with Alt
        Code,     // an ncurses key code (KEY_*), possibly with Alt
        Mouse,    // a press of the first button (or the wheel) at `x`, `y`
        Resize,   // the terminal changed size
        Closed,   // the terminal is gone: no input will ever come
    };
    Kind kind = Kind::Closed;
    wchar_t character = 0;
    int code = 0;
    bool alt = false;
    int x = 0, y = 0;
    int wheel = 0;  // mouse: -1 up, 1 down, 0 a click
};

class TerminalScreen {
public:
    // Null when `path` cannot be opened as a terminal, or when the terminal's type (TERM) is
    // one that cannot draw a dialog: unknown to terminfo, or without cursor addressing.
    // `problem` then says why, naming the type.
    static std::unique_ptr<TerminalScreen> Open(const std::string& path, std::string& problem);
    ~TerminalScreen();
    TerminalScreen(const TerminalScreen&) = delete;
    TerminalScreen& operator=(const TerminalScreen&) = delete;

    // Enters curses mode (creating the screen the first time); false when the terminal cannot
    // be driven (an unknown terminal type, for instance).
    bool Begin();
    // Leaves curses mode: the terminal's modes and its normal screen come back.
    void End();
    bool Active() const { return active_; }

    int Columns() const;
    int Rows() const;

    // Waits for the next key; Kind::Closed when the terminal is gone.
    Key ReadKey();

private:
    TerminalScreen() = default;
    bool CreateScreen();

    std::string path_;
    int fd_ = -1;
    void* file_ = nullptr;    // FILE*
    void* screen_ = nullptr;  // SCREEN*
    bool active_ = false;
    int failedReads_ = 0;
};

}  // namespace talterm
