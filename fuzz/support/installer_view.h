// What unixODBC's installer itself reads from odbc.ini: its sections and their keys and values
// as SQLGetPrivateProfileString answers them, and the file in the form its own rewriting gives.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fuzzsupport {

using InstallerSection = std::vector<std::pair<std::string, std::string>>;
using InstallerView = std::vector<std::pair<std::string, InstallerSection>>;

// Every section of "odbc.ini" in the installer's current mode, in its order.
InstallerView ReadInstallerView();

// The keys of one section of the view (names compared without regard to ASCII case); an empty
// list when there is no such section.
const InstallerSection* FindSection(const InstallerView& view, const std::string& name);

// unixODBC keeps what it read of a file until its next write: a file rewritten behind its back
// is read afresh only after one. Writes a scratch file through the installer for that.
void ForgetInstallerCache(const std::filesystem::path& scratchFile);

// Rewrites the user's odbc.ini once through the installer, without changing what it holds, so
// that it is in the form that any later rewrite by the installer keeps.
void NormaliseThroughInstaller();

}  // namespace fuzzsupport
