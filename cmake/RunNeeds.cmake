# What this run requires of the machine (TALSETUP_REQUIRE in the environment; scripts/test.sh sets
# it in CI from scripts/release-needs.sh): what the build would leave out for want of one of
# these stops it instead, as the tests that would skip fail (tests/support/run_needs.h).
function(talsetup_left_out need reason)
  string(REPLACE " " ";" required "$ENV{TALSETUP_REQUIRE}")
  if(need IN_LIST required)
    message(FATAL_ERROR "${reason}; this run requires ${need} (TALSETUP_REQUIRE)")
  endif()
  message(STATUS "${reason}")
endfunction()
