// What this run requires of the machine. TALSETUP_REQUIRE names it, one word each (scripts/test.sh
// sets it in CI from scripts/release-needs.sh, which knows what each release can have): a test
// that would skip for want of one of these fails instead, so that CI never passes over a case
// its release can run.
#pragma once

#include <string_view>

namespace testenv {

bool RunRequires(std::string_view need);

// Skips the running test, saying why, or fails it where the run requires `need`. A fatal
// failure: from SetUp it keeps the body from running; from a body, return right after it.
void SkipForWantOf(std::string_view need, std::string_view why);

}  // namespace testenv
