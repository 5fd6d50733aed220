// Reads the statements of a preprocessed resource script.
#pragma once

#include "resource_script.h"
#include "token.h"

#include <span>

namespace rc2cpp {

ResourceScript ParseScript(std::span<const Token> tokens);

}  // namespace rc2cpp
