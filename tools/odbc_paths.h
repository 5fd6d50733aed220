// Where unixODBC keeps its files, and its installer's error messages.
#pragma once

#include <string>

namespace kstr::tools {

inline constexpr const char* kEngineDriverName = "Kestrine ODBC Engine Interface";
inline constexpr const char* kClientDriverName = "Kestrine ODBC Client Interface";

// The folder of odbcinst.ini and the system odbc.ini (ODBCSYSINI, else unixODBC's default).
std::string SystemIniFolder();

// True when the tools' installer is iODBC's (KSTR_DRIVER_MANAGER=iodbc).
bool UsesIodbc();

// Every message the installer has queued for the last call, one per line.
std::string InstallerErrors();

}  // namespace kstr::tools
