// The help of kestrine-dsn and of each of its verbs.
#pragma once

#include "command_line.h"

#include <optional>
#include <ostream>
#include <string_view>

namespace kstr::tools {

// The whole help of one verb, or of the command when no verb is given.
void PrintHelp(std::ostream& out, std::optional<Verb> verb);

// The one-line synopsis of a verb (or of the command), for a usage error.
std::string_view UsageLine(std::optional<Verb> verb);

}  // namespace kstr::tools
