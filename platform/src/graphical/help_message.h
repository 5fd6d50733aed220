// What the desktop program's help window shows for a WinHelp request: the help file's topic,
// or word that there is none, and how to work a dialog on the desktop.
#pragma once

#include "wire.h"

#include <talwin/frontend.h>

#pragma GCC visibility push(hidden)

namespace talwin::graphical {

wire::HelpTopic HelpMessage(const HelpRequest& request);

}  // namespace talwin::graphical

#pragma GCC visibility pop
