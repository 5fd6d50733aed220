// Some subjects keep what they bound for the life of the process: the installer binding keeps
// the installer library it loaded, the loader keeps its bindings and the components they
// loaded. A test of such a subject needs the process as it started. The first test a process
// runs has it and runs in place; a later one runs again, alone, in a new copy of this binary
// (started afresh with the environment the binary began with, not forked: a fork would copy
// the very state the test must not see), and what that copy found is reported here.
#pragma once

namespace freshprocess {

// True when the running test has been run in a new copy of the binary, its failures already
// reported here: the caller returns at once. False when this process is fresh for the test:
// the caller goes on. The answer is the same for every call within one test, so that a
// fixture's SetUp and TearDown and the test body can each ask.
[[nodiscard]] bool RanElsewhere();

}  // namespace freshprocess
