// The settings of the library, its platform layer and the engine stand-ins, read in one place.
// Each comes from the environment when set and not empty, else from its default; see README.md.
// Those that name a program, a library or a folder (the data, component and system folders, the
// desktop program, the terminal, and the HOME and XDG_DATA_HOME of the data folder's default) are
// passed over in a process that runs with raised rights: it takes their defaults.
#pragma once

#include <string>
#include <string_view>

namespace kstr {

// KSTR_DATA_DIR: the engine's data folder (catalogue, event log, engine state).
// Default: $XDG_DATA_HOME/kestrine, else ~/.local/share/kestrine, the home folder being HOME or
// else the one of the user's password entry. Empty when there is none: never a shared folder.
std::string DataDir();

// KSTR_COMPONENT_DIR: the folder of the engine components and their registry.
// Default: the folder this code was installed in (that of the shared library holding it).
std::string ComponentDir();

// TALSETUP_SYSTEM_DIR: "the system directory" of the platform layer.
// Default: the folder that holds `installerFile`, the ODBC installer library of the process's
// Driver Manager (libodbcinst.so.2 or libiodbcinst.so.2), else /usr/lib.
std::string SystemDir(std::string_view installerFile);

// KSTR_DRIVER_MANAGER: the Driver Manager whose installer kestrine-dsn and talsetup-register
// use, "unixodbc" or "iodbc" (any case). Default: "unixodbc". Returned in lower case; any
// other value is returned as it stands, for the tools to refuse.
std::string DriverManagerChoice();

// TALSETUP_TERMINAL: the terminal that the interactive front end runs on when a program asks for
// dialogs with a window of its own; "none" for no terminal front end at all.
// Default: /dev/tty, the process's controlling terminal.
std::string TerminalPath();

// TALSETUP_FRONTEND: the front end that dialogs for a program's own window run on: "graphical"
// (the desktop program talsetup-desktop), "terminal" or "none" (any case; returned in lower
// case, any other value as it stands). Default: "" (chosen for the process: the graphical one
// when WAYLAND_DISPLAY or DISPLAY is set and the desktop program starts, else the terminal).
std::string FrontEndChoice();

// TALSETUP_DESKTOP_PROGRAM: the desktop front-end program to start, for tests.
// Default: talsetup-desktop in the folder this code was installed in.
std::string DesktopProgram();

// True when WAYLAND_DISPLAY or DISPLAY is set and not empty.
bool DisplayReachable();

// The folder of the shared object (or program) that holds this function.
std::string InstallDir();

}  // namespace kstr
