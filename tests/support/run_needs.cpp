/*
 * Looks a need up among the whitespace-separated words of TALSETUP_REQUIRE, and turns a test's
 * skip into a failure when it is listed.
 */
#include "run_needs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace testenv {

bool RunRequires(std::string_view need) {
    const char* required = std::getenv("TALSETUP_REQUIRE");
    if (required == nullptr) return false;
    std::istringstream words(required);
    for (std::string word; words >> word;)
        if (word == need) return true;
    return false;
}

void SkipForWantOf(std::string_view need, std::string_view why) {
    // GTEST_FAIL returns from this function, so the skip below runs only for needs not listed.
    if (RunRequires(need))
        GTEST_FAIL() << why << "; this run requires " << need
                     << " (TALSETUP_REQUIRE: scripts/release-needs.sh says this release has it)";
    GTEST_SKIP() << why;
}

}  // namespace testenv
