// Two names of one folder trade their files in one step: a file put in a name's place can be
// looked at after it took the place, and put back if it displaced the wrong file.
#pragma once

#include <string>

namespace talwin {

// Whether the two files traded names. False (nothing changed) when the file system cannot.
bool ExchangeFiles(const std::string& first, const std::string& second);

}  // namespace talwin
