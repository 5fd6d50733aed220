#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian or Ubuntu machine (isql comes with
# unixodbc; the tests run Debian's pyodbc with /usr/bin/python3; iodbc brings iodbctest and
# libiodbc2 the other Driver Manager. Never libiodbc2-dev: it conflicts with unixodbc-dev. The
# desktop tests run Xvfb, a session bus and the accessibility bus, drive the windows through
# pyatspi and xdotool, and take screenshots with xwd; libatk-adaptor lets GTK 2 programs be read).
#   scripts/install-deps.sh          the build, the tests and the benchmarks
#   scripts/install-deps.sh --fuzz   and clang with its libFuzzer and sanitizer run-times
#   scripts/install-deps.sh --clang  and the release's own clang (a build of the whole tree)
#   scripts/install-deps.sh --compat and debootstrap (scripts/compat.sh, on the machine itself)
set -euo pipefail

packages=(cmake g++ make pkg-config unixodbc unixodbc-dev odbcinst libsqlite3-dev sqlite3 python3
          libncurses-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
          python3-pyodbc tmux libiodbc2 libsqliteodbc
          libgtk-3-dev xvfb xauth x11-apps imagemagick openbox dbus at-spi2-core python3-pyatspi
          xdotool libatk-adaptor)
# iodbctest comes in the package iodbc, which newer releases no longer ship: the test that runs
# it is skipped there.
optional=(iodbc)
for option in "$@"; do
  case $option in
    --fuzz) packages+=(clang-14 libclang-rt-14-dev) ;;
    --clang)
      # The release's default clang, and the libFuzzer and sanitizer run-times of that version.
      packages+=(clang)
      version=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1)
      [ -n "$version" ] && packages+=("libclang-rt-$version-dev") ;;
    --compat) packages+=(debootstrap) ;;
    *) echo "usage: scripts/install-deps.sh [--fuzz] [--clang] [--compat]" >&2; exit 2 ;;
  esac
done

for package in "${optional[@]}"; do
  if apt-cache policy "$package" 2>/dev/null | grep -q 'Candidate: [^(]'; then packages+=("$package"); fi
done

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo for: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
