// apply: the driver's data sources of one scope become what a file says, each data source one
// request to the setup library.
#pragma once

#include "command_line.h"

namespace kstr::tools {

// Returns kDone when nothing changed (or would, with --check), kChanged when something did (or
// would), kFailed when a section was refused or a request failed.
int RunApply(const Command& command);

}  // namespace kstr::tools
