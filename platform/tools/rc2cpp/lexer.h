// Splits the text of one script or header into tokens. Comments are dropped; a line whose
// first character (after blanks) is '#' becomes a single Directive token.
#pragma once

#include "token.h"

#include <string>
#include <string_view>
#include <vector>

namespace rc2cpp {

std::vector<Token> Tokenize(std::string_view text, const std::string& fileName);

// Decodes the body of a string literal (without its quotes): C escapes and the script's
// doubled quote ("" for ").
std::string DecodeStringBody(std::string_view body, const SourceLocation& where);

}  // namespace rc2cpp
