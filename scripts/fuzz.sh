#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, in build-fuzz/) and runs one or all of them.
#   scripts/fuzz.sh [TARGET|all] [SECONDS]     default: all, 30 seconds
# The targets are those that fuzz/targets.txt calls ready; all of them run at once, one process
# each, every one for SECONDS. Exits 1 when any run found something (a sanitizer's finding, a
# failed check, a leak, a hang of more than FUZZ_TIMEOUT seconds on one input, too much memory):
# the input that did it is left in build-fuzz/fuzz-findings/<target>/ and printed (path, base64
# and hex) with the end of the run's log.
#
# Settings: TALSETUP_JOBS (parallel compile jobs, all processors), FUZZ_TIMEOUT (seconds one input may take, 10), FUZZ_RSS_MB (2048), FUZZ_WORKERS
# (processes per target, 1; more run libFuzzer's -fork mode), FUZZ_FLAGS (more libFuzzer
# options). What the runs learn stays in build-fuzz/fuzz-work/<target>/corpus and seeds the next
# run; the seeds kept in the tree are fuzz/corpus/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

target=${1:-all}
seconds=${2:-30}
build=$root/build-fuzz
case $seconds in ''|*[!0-9]*) echo "fuzz.sh: SECONDS must be a number: $seconds" >&2; exit 2 ;; esac

mapfile -t ready < <(sed -n 's/^\([a-z_][a-z_]*\)  *ready.*/\1/p' fuzz/targets.txt)
if [ "$target" = all ]; then
  targets=("${ready[@]}")
else
  printf '%s\n' "${ready[@]}" | grep -qx "$target" || {
    if grep -qE "^$target +later" fuzz/targets.txt; then
      echo "fuzz.sh: $target is not built yet (fuzz/targets.txt: later)" >&2
    else
      echo "fuzz.sh: no target $target; ready: ${ready[*]}" >&2
    fi
    exit 2
  }
  targets=("$target")
fi

scripts/install-deps.sh --fuzz
CC=${CC:-clang-14} CXX=${CXX:-clang++-14} cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALSETUP_FUZZ=ON -DTALSETUP_TESTS=OFF -DTALSETUP_BENCH=OFF -DTALSETUP_WERROR="${TALSETUP_WERROR:-OFF}" >/dev/null
mkdir -p "$build"
if ! cmake --build "$build" -j"${TALSETUP_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}" >"$build/fuzz-build.log" 2>&1; then
  tail -40 "$build/fuzz-build.log"
  echo "fuzz.sh: the build failed; its log is $build/fuzz-build.log" >&2
  exit 2
fi

# The private unixODBC worlds and data folders of the runs go to memory where there is some:
# the targets rewrite files on every input.
scratch_parent=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch_parent=/dev/shm
scratch=$(mktemp -d "$scratch_parent/talsetup-fuzz-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:allocator_may_return_null=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"

run_one() {
  local name=$1 work=$build/fuzz-work/$1 findings=$build/fuzz-findings/$1
  mkdir -p "$work/corpus" "$findings" "$scratch/$name"
  local options=(-max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-10}" -rss_limit_mb="${FUZZ_RSS_MB:-2048}"
                 -artifact_prefix="$findings/" -print_final_stats=1)
  [ -f "fuzz/dict/$name.dict" ] && options+=(-dict="$root/fuzz/dict/$name.dict")
  [ "${FUZZ_WORKERS:-1}" -gt 1 ] && options+=(-fork="$FUZZ_WORKERS")
  # shellcheck disable=SC2086
  TMPDIR=$scratch/$name timeout --kill-after=30 $((seconds + 300)) \
    "$build/bin/fuzz_$name" "${options[@]}" ${FUZZ_FLAGS:-} "$work/corpus" "$root/fuzz/corpus/$name" \
    >"$work/log" 2>&1
}

# Every finding (crash-, leak-, timeout-, oom-, slow-unit-...) since this run began.
findings_of() {
  find "$build/fuzz-findings/$1" -type f -newer "$scratch" 2>/dev/null || true
}

declare -A pids
for name in "${targets[@]}"; do
  run_one "$name" &
  pids[$name]=$!
done

failed=0
printf '\n%-20s %-8s %12s %10s %8s\n' target result runs exec/s edges
for name in "${targets[@]}"; do
  status=0
  wait "${pids[$name]}" || status=$?
  log=$build/fuzz-work/$name/log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1 || true)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1 || true)
  edges=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)
  found=$(findings_of "$name")
  result=ok
  if [ "$status" -ne 0 ] || [ -n "$found" ]; then result=FOUND; failed=1; fi
  printf '%-20s %-8s %12s %10s %8s\n' "$name" "$result" "${runs:--}" "${speed:--}" "${edges:--}"
done

if [ "$failed" -ne 0 ]; then
  for name in "${targets[@]}"; do
    found=$(findings_of "$name")
    log=$build/fuzz-work/$name/log
    if [ -z "$found" ] && ! grep -q -E 'ERROR|SUMMARY|check failed' "$log"; then continue; fi
    printf '\n==== %s: the finding in its log (%s)\n' "$name" "$log"
    # From the first report on (the sanitizer's, the failed check's or libFuzzer's own).
    sed -n '/ERROR: \|check failed\|^SUMMARY\|WARNING: \(Memory\|Leak\)/,$p' "$log" |
      grep -v -E '^#[0-9]+.*(NEW|REDUCE|pulse)' | head -80
    for file in $found; do
      printf '\n---- reproducer %s (%s bytes): %s\n' "$name" "$(stat -c %s "$file")" "$file"
      printf 'base64: %s\n' "$(base64 -w0 "$file")"
      od -A x -t x1z -v "$file" | head -32
      printf 'replay: LSAN_OPTIONS=suppressions=%s %s %s\n' "$root/scripts/lsan.supp" "build-fuzz/bin/fuzz_$name" "$file"
    done
  done
  echo
  echo "fuzz.sh: findings above; each reproducer replays with the command shown"
  exit 1
fi
