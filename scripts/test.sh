#!/usr/bin/env bash
# Installs the dependencies, builds and runs the whole test suite.
#   scripts/test.sh             the ordinary build, in build/
#   scripts/test.sh --sanitize  a build with AddressSanitizer and UndefinedBehaviorSanitizer,
#                               in build-sanitize/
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

scripts/install-deps.sh
# Tests never bring dialogs up on the terminal that runs them; the terminal tests use tmux.
export TALSETUP_TERMINAL=none
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300
