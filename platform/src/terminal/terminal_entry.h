// The one entry of libtalterm.so, the terminal front end, which the platform layer loads only
// when a program asks for dialogs on a window of its own and there is a terminal to show them
// on, so that processes that never show a dialog never load ncurses.
#pragma once

namespace talwin {
class FrontEnd;
}

// The library file, looked for beside libtalwin32.so.
inline constexpr const char* kTerminalFrontEndLibrary = "libtalterm.so";
inline constexpr const char* kTerminalFrontEndEntry = "TalwinStartTerminalFrontEnd";

// Starts the terminal front end on the terminal device `terminalPath` (it is not made current).
// Returns null when that is no terminal this process can use; when it is a terminal that
// cannot draw, `problem` (of `problemSize` bytes) then says why, else it is "". The front end
// lives until the process ends and leaves the terminal as it found it.
extern "C" talwin::FrontEnd* TalwinStartTerminalFrontEnd(const char* terminalPath, char* problem, unsigned long problemSize);
using TerminalFrontEndStart = talwin::FrontEnd* (*)(const char*, char*, unsigned long);
