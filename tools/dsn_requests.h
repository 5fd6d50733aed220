// add, configure and remove: requests on one data source, or on every section of a file,
// handed to unixODBC's SQLConfigDataSource, which loads the driver's setup library for each.
#pragma once

#include "command_line.h"

namespace kstr::tools {

// Runs an add, configure or remove; `dialog` lets the setup library ask the user in this
// terminal. Returns the exit status (kDone, or kFailed when refused or failed).
int RunDsnRequest(const Command& command, bool dialog);

// Runs `add --from FILE`: every section of the file, silently, each reported. Returns kDone when
// all were added, kFailed otherwise; a file that cannot be read whole adds nothing.
int RunAddFromFile(const Command& command);

}  // namespace kstr::tools
