// apply: the driver's data sources of one scope become what a file says, each data source one
// request to the setup library.
#pragma once

#include "command_line.h"

namespace kstr::tools {

// Returns kDone when the data sources are what the file says (made so, or already so), kFailed
// when a section was refused or a request failed, kUsage when there is no such file. With --check
// nothing is written and kChanged says that changes are pending; with --detailed-exitcode a run
// that changed something returns kChanged.
int RunApply(const Command& command);

}  // namespace kstr::tools
