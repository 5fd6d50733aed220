// The settings' one reading of the environment, shared by settings.cpp and the system's own part
// (settings_posix.cpp, settings_windows.cpp).
#pragma once

#include <string>

namespace kstr {

// The variable's value, or the empty text when it is not set.
std::string FromEnvironment(const char* name);

}  // namespace kstr
