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
# errors, without running them. Needs root (debootstrap, mount, chroot) and about 1.5 GB of disk per release.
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

# The main Debian mirror of this machine's own apt sources (deb822 or one-line format).
host_mirror() {
  local uri
  uri=$(awk '
      /^[[:space:]]*$/ { if (uris != "" && suites ~ /(^| )[a-z]+( |$)/) { print uris; exit } uris = ""; suites = ""; next }
      tolower($1) == "uris:"   { uris = $2 }
      tolower($1) == "suites:" { $1 = ""; suites = $0 " " }
      END { if (uris != "" && suites ~ /(^| )[a-z]+( |$)/) print uris }
    ' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(awk '$1 == "deb" && $0 !~ /security/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' \
            /etc/apt/sources.list)
  fi
  [ -n "$uri" ] || { echo "compat.sh: no Debian mirror in this machine's apt sources" >&2; exit 1; }
  echo "$uri"
}
mirror=$(host_mirror)

# Mount points of the current run, innermost last; cleanup undoes them in reverse order.
mounts=()
current_root=""
cleanup() {
  local i
  [ -n "$current_root" ] && stop_processes_in "$current_root"
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" 2>/dev/null ||
      echo "compat.sh: could not unmount ${mounts[i]}" >&2
  done
  mounts=()
}
trap cleanup EXIT
trap 'cleanup; exit 130' INT
trap 'cleanup; exit 143' TERM

# What the tests leave running inside a root (a tmux server, a request that hangs) would keep
# its mounts busy: asked to end, then ended.
processes_in() {
  local root proc
  root=$(readlink -f "$1")
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && echo "${proc#/proc/}"
  done
  return 0
}
stop_processes_in() {
  local pids tries
  pids=$(processes_in "$1")
  [ -n "$pids" ] || return 0
  # shellcheck disable=SC2086
  kill -TERM $pids 2>/dev/null || true
  for tries in 1 2 3 4 5 6 7 8 9 10; do
    sleep 0.5
    pids=$(processes_in "$1")
    [ -n "$pids" ] || return 0
  done
  # shellcheck disable=SC2086
  kill -KILL $pids 2>/dev/null || true
  sleep 0.5
}

mount_for_run() {
  local root=$1
  # /dev is bound as a slave so that nothing mounted under it inside the root shows up in the
  # machine's own /dev, whatever the propagation of its mounts.
  mount_one() { mount "$@" || return 1; mounts+=("${!#}"); }
  mount_one -t proc proc "$root/proc" &&
    mount_one --bind /dev "$root/dev" &&
    mount --make-slave "$root/dev" &&
    mount_one --bind /dev/pts "$root/dev/pts" &&
    mount_one -t tmpfs -o mode=1777 tmpfs "$root/dev/shm" &&
    mount_one -t tmpfs -o mode=1777 tmpfs "$root/tmp"
}

# Anything still mounted under a root (a run killed with SIGKILL) is taken down before the next.
unmount_leftovers() {
  local root=$1 target
  findmnt -rn -o TARGET | awk -v r="$(readlink -f "$root")/" 'index($0, r) == 1' | sort -r |
    while read -r target; do umount "$target" 2>/dev/null || umount -l "$target"; done
}

stage_start=0
stage() { stage_start=$SECONDS; printf '\n== %s: %s\n' "$suite" "$*"; }
stage_took() { local t=$((SECONDS - stage_start)); printf '== %s: %s took %ds\n' "$suite" "$1" "$t"; times+=("$1 ${t}s"); }

make_root() {
  local root=$1
  if [ -f "$root/.compat-ready" ]; then return; fi
  rm -rf "$root"
  mkdir -p "$root"
  debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$dir/debootstrap.log" 2>&1 || {
    tail -20 "$dir/debootstrap.log"; echo "compat.sh: debootstrap of $suite failed (log: $dir/debootstrap.log)" >&2; return 1; }
  # The mirror may serve a suite whose Release file is past its Valid-Until date: this root
  # accepts it, the machine's own apt is left as it is.
  cat >"$root/etc/apt/apt.conf.d/99compat" <<'EOF'
Acquire::Check-Valid-Until "false";
Acquire::Languages "none";
APT::Install-Recommends "false";
EOF
  touch "$root/.compat-ready"
}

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
    TALSETUP_JOBS="$jobs" TALSETUP_TEST_TIMEOUT="$timeout" TALSETUP_WERROR=ON \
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
  unmount_leftovers "$root"

  stage "a minimal $suite root from $mirror"
  make_root "$root" || return 1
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
        CC=clang CXX=clang++ cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALSETUP_WERROR=ON -Werror=dev -Werror=deprecated >/dev/null &&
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
