/*
 * Reads the environment variable anew on each call and matches its value exactly; unset or any
 * other text lets the create go on.
 */
#include "test_hooks.h"

#include "sqlite_db.h"
#include "system_files.h"

#include <cstdlib>
#include <string_view>

namespace kstr::upi {

void RunAfterFilesHook() {
    const char* value = std::getenv("KSTR_UPI_TEST_AFTER_FILES");
    if (value == nullptr) return;
    const std::string_view action(value);
    if (action == "crash") kstr::engine::KillThisProcess();
    if (action == "fail") throw SqliteError("create failed at the test hook");
}

}  // namespace kstr::upi
