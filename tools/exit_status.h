// The exit statuses of kestrine-dsn and talsetup-register, as their help tells them.
#pragma once

namespace kstr::tools {

inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;  // refused or failed; the reasons are printed
inline constexpr int kUsage = 2;   // the command line is not one the command takes
inline constexpr int kChanged = 3; // apply --check: changes are pending; --detailed-exitcode: made
inline constexpr int kNotRunning = 3; // engine status: no engine answers

}  // namespace kstr::tools
