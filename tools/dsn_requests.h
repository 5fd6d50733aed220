// add, configure and remove: requests on one data source, or on every section of a file,
// handed to unixODBC's SQLConfigDataSource, which loads the driver's setup library for each.
#pragma once

#include "command_line.h"

namespace kstr::tools {

// Runs an add, configure or remove; `dialog` lets the setup library ask the user in this
// terminal. Returns the exit status (0 done, 1 refused or failed).
int RunDsnRequest(const Command& command, bool dialog);

// Runs `add --from FILE`: every section of the file, silently, each reported. Returns 0 when all
// were added, 1 otherwise.
int RunAddFromFile(const Command& command);

}  // namespace kstr::tools
