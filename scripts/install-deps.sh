#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian or Ubuntu machine (isql comes with
# unixodbc; the tests run Debian's pyodbc with /usr/bin/python3).
#   scripts/install-deps.sh          the build, the tests and the benchmarks
#   scripts/install-deps.sh --fuzz   and clang with its libFuzzer and sanitizer run-times
set -euo pipefail

packages=(cmake g++ make pkg-config unixodbc unixodbc-dev odbcinst libsqlite3-dev sqlite3 python3
          libncurses-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
          python3-pyodbc tmux libsqliteodbc)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi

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
