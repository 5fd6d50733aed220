// engine status|start|stop: the state of the engine's stand-in in its data folder (engine.ini),
// which the setup library and the client driver ask before a request or a connection.
#pragma once

#include "command_line.h"

namespace kstr::tools {

// status: kDone when an engine answers, kNotRunning when none does; start and stop: kDone, or
// kFailed when the data folder cannot be had or written.
int RunEngine(const Command& command);

}  // namespace kstr::tools
