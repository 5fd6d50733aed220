// The installer's side of a target's private odbc.ini: what unixODBC caches of it, and the form
// its own rewriting gives it.
#pragma once

#include <filesystem>

namespace fuzzsupport {

// unixODBC keeps what it read of a file until its next write: a file rewritten behind its back
// is read afresh only after one. Writes a scratch file through the installer for that.
void ForgetInstallerCache(const std::filesystem::path& scratchFile);

// Rewrites the user's odbc.ini once through the installer, without changing what it holds, so
// that it is in the form that any later rewrite by the installer keeps.
void NormaliseThroughInstaller();

}  // namespace fuzzsupport
