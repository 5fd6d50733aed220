// show: every key of one data source, as `odbcinst -q -s -n` prints them.
#pragma once

#include "command_line.h"

namespace kstr::tools {

// Prints the data source `command.name` of the user's odbc.ini, else the system one (or of the
// scope given); returns kDone, or kFailed when neither holds it.
int RunShow(const Command& command);

}  // namespace kstr::tools
