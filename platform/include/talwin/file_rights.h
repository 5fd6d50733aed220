// Who owns a file and what it allows, as the system keeps them: the data-source file's copy must
// take its place with exactly the owner, group and mode bits it had, or not at all.
#pragma once

#include <string>

namespace talwin {

// Whether the two files have the same owner, group and mode bits (setuid, setgid and sticky
// included). False when either cannot be looked at.
bool SameOwnerAndRights(const std::string& first, const std::string& second);

}  // namespace talwin
