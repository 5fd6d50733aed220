#!/usr/bin/env bash
# Installs the dependencies, builds and runs the whole test suite.
#   scripts/test.sh             the ordinary build, in build/
#   scripts/test.sh --sanitize  a build with AddressSanitizer and UndefinedBehaviorSanitizer,
#                               in build-sanitize/
# Settings: TALSETUP_JOBS (parallel compile and test jobs, all processors), TALSETUP_TEST_TIMEOUT
# (seconds one test may take, 300), TALSETUP_WERROR=ON (every compiler warning stops the build),
# TALSETUP_CI=1 (as in .ci/run: a test that would skip for want of something this release can
# have fails instead; scripts/release-needs.sh says what, and TALSETUP_REQUIRE passes it on to
# the build and the tests), TALSETUP_DEBUG_INFO=OFF (the same code without debug information, in
# about two thirds of the compiler's time: .ci/run's compatibility roots, where no debugger runs).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
options=()
if [ "${1:-}" = "--sanitize" ]; then
  build=build-sanitize
  options+=(-DTALSETUP_SANITIZE=ON -DTALSETUP_BENCH=OFF)
  # Any finding stops the run; leaks inside the system's ODBC libraries are not ours.
  export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
fi

jobs=${TALSETUP_JOBS:-$(nproc)}
options+=(-DTALSETUP_WERROR="${TALSETUP_WERROR:-OFF}")
# Set either way: the build folder keeps what the last run chose.
if [ "${TALSETUP_DEBUG_INFO:-ON}" = OFF ]; then optimise="-O2 -DNDEBUG"; else optimise="-O2 -g -DNDEBUG"; fi
options+=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="$optimise" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$optimise")
# Warnings as errors hold for CMake's own warnings on the build files too.
if [ "${TALSETUP_WERROR:-OFF}" = ON ]; then options+=(-Werror=dev -Werror=deprecated); fi

scripts/install-deps.sh
if [ "${TALSETUP_CI:-}" = 1 ]; then
  TALSETUP_REQUIRE=$(scripts/release-needs.sh | tr '\n' ' ')
  export TALSETUP_REQUIRE
  echo "test.sh: this run requires: $TALSETUP_REQUIRE"
fi
# Tests never bring dialogs up on the terminal that runs them; the terminal tests use tmux.
export TALSETUP_TERMINAL=none
# Nor on the desktop of the session; the desktop tests start a display of their own.
unset DISPLAY WAYLAND_DISPLAY TALSETUP_FRONTEND
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
started=$SECONDS
cmake --build "$build" -j"$jobs"
built=$SECONDS
status=0
ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout "${TALSETUP_TEST_TIMEOUT:-300}" || status=$?
echo "test.sh: the build took $((built - started))s, the tests $((SECONDS - built))s"
exit "$status"
