// A point inside a create that tests can reach: after the dictionary files are written and
// the database is inserted, before the commit. The environment variable
// KSTR_UPI_TEST_AFTER_FILES selects what happens there: "crash" kills the process
// (SIGKILL), "fail" makes the create fail as a failed commit would. It is read only by a
// create that wrote files.
#pragma once

namespace kstr::upi {

void RunAfterFilesHook();

}  // namespace kstr::upi
