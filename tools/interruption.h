// Ctrl-C or a termination request while kestrine-dsn waits on a person: the tool says it was
// interrupted and ends as the signal ends a process (130 / 143 in the shell). The dialog's own
// handler hands the terminal back first, so the line shows on the shell's screen.
#pragma once

namespace kstr::tools {

void SayWhenInterrupted();

}  // namespace kstr::tools
