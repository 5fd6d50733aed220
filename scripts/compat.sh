#!/usr/bin/env bash
# The compatibility matrix: builds and runs the whole test suite (scripts/test.sh) inside a
# minimal Debian root of each release, with that release's compiler and unixODBC.
#   scripts/compat.sh [--timeout SECONDS] [--clang] [bookworm|trixie|sid|all]   default: all
#
# Each root is made once with debootstrap from the package mirror that apt uses on this machine
# and kept in build-compat/<suite>/root for the next run; the project's files are copied into
# its /src (the build folder is /src/build inside the root, so a second run builds only what
# changed). /proc, /dev, /dev/pts, /dev/shm and a fresh /tmp are mounted for the run only and
# unmounted on every way out. --timeout sets ctest's limit per test (300 s as in test.sh);
# --clang also builds the whole tree and the fuzz targets with the root's clang, warnings as
# errors, without running them. TALSETUP_DEBUG_INFO=OFF builds the suite and the clang tree
# without debug information (scripts/test.sh). Needs root (debootstrap, mount, chroot) and about
# 1.5 GB of disk per release.
set -euo pipefail
cd "$(dirname "$0")/.."
project=$PWD

usage() { echo "usage: scripts/compat.sh [--timeout SECONDS] [--clang] [bookworm|trixie|sid|all]" >&2; exit 2; }
timeout=300
clang=no
suites=()
while [ $# -gt 0 ]; do
  case $1 in
    --timeout) [ $# -ge 2 ] || usage; timeout=$2; shift ;;
    --timeout=*) timeout=${1#--timeout=} ;;
    --clang) clang=yes ;;
    bookworm|trixie|sid) suites+=("$1") ;;
    all) suites+=(bookworm trixie sid) ;;
    *) usage ;;
  esac
  shift
done
[ ${#suites[@]} -gt 0 ] || suites=(bookworm trixie sid)
case $timeout in ''|*[!0-9]*) echo "compat.sh: --timeout needs a number of seconds: $timeout" >&2; exit 2 ;; esac
[ "$(id -u)" -eq 0 ] || { echo "compat.sh: run it as root (debootstrap, mount and chroot need it)" >&2; exit 1; }

scripts/install-deps.sh --compat
jobs=${TALSETUP_JOBS:-$(nproc)}

root_script=compat.sh
# shellcheck source=scripts/debian-root.sh
. scripts/debian-root.sh
mirror=$(debian_mirror)

current_root=""
cleanup() {
  [ -n "$current_root" ] && stop_processes_in "$current_root"
  unmount_all
}
trap cleanup EXIT
trap 'cleanup; exit 130' INT
trap 'cleanup; exit 143' TERM

stage_start=0
stage() { stage_start=$SECONDS; printf '\n== %s: %s\n' "$suite" "$*"; }
stage_took() { local t=$((SECONDS - stage_start)); printf '== %s: %s took %ds\n' "$suite" "$1" "$t"; times+=("$1 ${t}s"); }

# The project's files as git knows them (tracked and new, changes included, ignored ones left
# out), with their times, so that the build inside the root sees only what changed.
copy_project() {
  local root=$1
  rm -rf "$root/src.new"
  mkdir -p "$root/src.new"
  git -C "$project" ls-files -z --cached --others --exclude-standard |
    (cd "$project" && xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh) |
    tar -C "$project" --null -T - -cf - | tar -C "$root/src.new" -xf -
  # The build folder stays; the sources are replaced whole, so a file removed here is gone there.
  mkdir -p "$root/src"
  find "$root/src" -mindepth 1 -maxdepth 1 ! -name build ! -name build-clang ! -name build-fuzz -exec rm -rf {} +
  (cd "$root/src.new" && tar -cf - .) | tar -C "$root/src" -xf -
  rm -rf "$root/src.new"
}

# Runs a command in the root. It runs in the background and is waited for, so that a signal
# reaches this script's traps at once, not only when the command has ended.
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=xterm-256color \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    TALSETUP_JOBS="$jobs" TALSETUP_TEST_TIMEOUT="$timeout" TALSETUP_WERROR=ON TALSETUP_CI="${TALSETUP_CI:-}" \
    TALSETUP_DEBUG_INFO="${TALSETUP_DEBUG_INFO:-ON}" \
    /bin/bash -c "$1" &
  wait $!
}

declare -A summary
run_suite() {
  suite=$1
  dir=$project/build-compat/$suite
  root=$dir/root
  times=()
  mkdir -p "$dir"
  unmount_under "$root"

  stage "a minimal $suite root from $mirror"
  # Roots made before the marker was renamed are kept.
  [ -f "$root/.compat-ready" ] && [ ! -f "$root/.root-ready" ] && touch "$root/.root-ready"
  make_debian_root "$suite" "$root" "$dir/debootstrap.log" || return 1
  stage_took root

  current_root=$root
  mount_for_run "$root" || { echo "compat.sh: mounting /proc, /dev and /tmp in $root failed" >&2; return 1; }
  copy_project "$root" || { echo "compat.sh: copying the project into $root failed" >&2; return 1; }

  stage "build dependencies (scripts/install-deps.sh)"
  in_root 'cd /src && scripts/install-deps.sh' >"$dir/deps.log" 2>&1 || {
    tail -20 "$dir/deps.log"; echo "compat.sh: installing the dependencies failed (log: $dir/deps.log)" >&2; return 1; }
  stage_took dependencies
  local versions
  versions=$(in_root 'printf "%s, g++ %s, unixODBC %s" "$(. /etc/os-release; echo "$PRETTY_NAME")" \
      "$(g++ -dumpfullversion)" "$(dpkg-query -W -f="\${Version}" unixodbc-dev)"')
  echo "== $suite: $versions"

  stage "scripts/test.sh (log: $dir/test.log)"
  local status
  rm -f "$dir/test.status"
  { in_root 'cd /src && scripts/test.sh' 2>&1; echo $? >"$dir/test.status"; } | tee "$dir/test.log" |
    grep -E --line-buffered '(\*\*\*(Failed|Timeout|Exception)|tests passed|error:|warning:|took [0-9]+s)' &
  wait $! || true
  status=$(cat "$dir/test.status" 2>/dev/null || echo 1)
  stage_took "build and tests"
  local closing
  closing=$(grep -E 'tests passed, [0-9]+ tests failed out of' "$dir/test.log" | tail -n 1 || true)
  [ -n "$closing" ] || closing="no test summary (exit status $status; see $dir/test.log)"

  if [ "$clang" = yes ]; then
    stage "the whole tree with clang, warnings as errors (log: $dir/clang.log)"
    if in_root 'cd /src && scripts/install-deps.sh --clang &&
        if [ "$TALSETUP_DEBUG_INFO" = OFF ]; then optimise="-O2 -DNDEBUG"; else optimise="-O2 -g -DNDEBUG"; fi &&
        CC=clang CXX=clang++ cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALSETUP_WERROR=ON -Werror=dev -Werror=deprecated \
          -DCMAKE_C_FLAGS_RELWITHDEBINFO="$optimise" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$optimise" >/dev/null &&
        cmake --build build-clang -j"$TALSETUP_JOBS" &&
        CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALSETUP_FUZZ=ON \
          -DTALSETUP_TESTS=OFF -DTALSETUP_BENCH=OFF -DTALSETUP_WERROR=ON -Werror=dev -Werror=deprecated >/dev/null &&
        cmake --build build-fuzz -j"$TALSETUP_JOBS"' >"$dir/clang.log" 2>&1; then
      closing+="; clang build ok"
    else
      grep -E 'error|warning' "$dir/clang.log" | head -20 || true
      closing+="; clang build FAILED"
      status=1
    fi
    stage_took "clang build"
  fi

  cleanup
  current_root=""
  summary[$suite]="$versions | ${times[*]} | $closing"
  return "$status"
}

failed=()
for suite in "${suites[@]}"; do
  run_suite "$suite" || failed+=("$suite")
done

printf '\n== compatibility matrix\n'
for suite in "${suites[@]}"; do
  printf '%-9s %s\n' "$suite" "${summary[$suite]:-did not run to the end}"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "compat.sh: failed on ${failed[*]}" >&2
  exit 1
fi
