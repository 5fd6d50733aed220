// The signals while the front end is in curses mode, and the terminal when one ends the process.
//
// The library runs inside a program of someone else's: the program's own signal actions are
// its business, and after a dialog they are exactly as they were before it. ncurses installs
// handlers of its own when it makes its screen (its SIGINT and SIGTERM handlers end the process
// with exit(1) from inside the handler); those are taken out again at once, and only its
// SIGWINCH and SIGTSTP handlers come back, for the time curses mode lasts, where the program
// left those signals at their default.
//
// While armed, a signal that ends the process (SIGINT, SIGTERM, SIGHUP, SIGQUIT, the faults)
// first hands the terminal back: the saved sequence that leaves curses mode is written and the
// saved terminal modes put back. The signal then takes the course the program gave it: its
// default one (the process ends as signalled), or the program's own handler. When that handler
// returns, curses mode comes back. A signal the program ignores stays ignored. Only
// async-signal-safe calls run in the handler.
#pragma once

#include <termios.h>

#include <string>

namespace talterm {

// The program's signal actions before ncurses makes its screen; `TakeCursesHandlers` after it
// keeps the handlers ncurses installed that curses mode needs and puts the program's back.
void SaveProgramSignals();
void TakeCursesHandlers();

// `shellModes` and `leave` hand the terminal back; `programModes` and `enter` take it again.
struct TerminalModes {
    int fd = -1;
    termios shellModes{};
    termios programModes{};
    std::string leave;
    std::string enter;
};
void ArmTerminalRestore(const TerminalModes& modes);
// Puts back the program's signal actions.
void DisarmTerminalRestore();

// True (once) after a program's handler of an ending signal returned and curses mode came
// back: the screen is to be drawn anew.
bool TakeResumedFromSignal();

}  // namespace talterm
