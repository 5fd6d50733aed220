// The settings' one reading of the environment, shared by settings.cpp and the system's own part
// (settings_posix.cpp, settings_windows.cpp).
#pragma once

#include <string>

namespace kstr {

// The variable's value, or the empty text when it is not set.
std::string FromEnvironment(const char* name);

// The same for a setting that names a program, a library or a folder to load from or write to:
// the empty text as well when the process runs with raised rights (set-user-ID, set-group-ID or
// file capabilities, as the system's secure_getenv tells), so that whoever started such a process
// cannot choose what it runs or where it writes.
std::string FromTrustedEnvironment(const char* name);

}  // namespace kstr
