// Hands the terminal back when a signal ends the process while the front end is in curses mode:
// for each signal whose action is still the default one (the process would end), a handler
// writes the saved sequence that leaves curses mode, puts the saved terminal modes back, and
// lets the signal take its default course. Only async-signal-safe calls run in the handler.
#pragma once

#include <termios.h>

#include <string>

namespace talterm {

void ArmTerminalRestore(int fd, const termios& modes, const std::string& sequence);
// Puts back the signals' previous actions.
void DisarmTerminalRestore();

}  // namespace talterm
