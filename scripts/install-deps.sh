#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian or Ubuntu machine (isql comes with
# unixodbc; the tests run Debian's pyodbc with /usr/bin/python3; iodbc brings iodbctest and
# libiodbc2 the other Driver Manager. Never libiodbc2-dev: it conflicts with unixodbc-dev. The
# desktop tests run Xvfb, a session bus and the accessibility bus, drive the windows through
# pyatspi and xdotool, and take screenshots with xwd; libatk-adaptor lets GTK 2 programs be read;
# xprop and xwininfo read where windows and their frames are; a headless weston is the Wayland
# compositor of the desktop program's Wayland test).
#   scripts/install-deps.sh          the build, the tests and the benchmarks
#   scripts/install-deps.sh --fuzz   and clang with its libFuzzer and sanitizer run-times
#   scripts/install-deps.sh --clang  and the release's own clang (a build of the whole tree)
#   scripts/install-deps.sh --compat and debootstrap (scripts/compat.sh, on the machine itself)
#   scripts/install-deps.sh --windows and mingw-w64 for the Windows build (scripts/windows.sh),
#                                    with what makes SQLite's amalgamation from Debian's source
#                                    package (a deb-src entry of the release, dpkg-dev, tcl), and
#                                    for its tests Wine (32- and 64-bit: the i386 architecture is
#                                    added for wine32), Xvfb and ImageMagick
# What the tests of this release need (scripts/release-needs.sh) is installed, or the run fails.
# apt and dpkg wait for another run of theirs to let go of their locks, up to
# TALSETUP_APT_LOCK_WAIT seconds (600).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ make pkg-config unixodbc unixodbc-dev odbcinst libsqlite3-dev sqlite3 python3
          libncurses-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
          python3-pyodbc tmux libiodbc2 libsqliteodbc
          libgtk-3-dev xvfb xauth x11-apps imagemagick openbox dbus at-spi2-core python3-pyatspi
          xdotool libatk-adaptor x11-utils weston libx11-dev libxtst-dev)
# iodbctest and iodbcadm-gtk come in the package iodbc, which Debian 13 and later no longer ship:
# where the release has them, the tests need them; on a release this project does not know, the
# package is installed where apt offers it.
# iodbcadm-gtk is a GTK 2 program: its widgets are read through GTK 2's own accessibility module
# (libgail-common, only recommended by GTK 2, so missing where recommendations are not installed).
if scripts/release-needs.sh | grep -qx 'iodbctest\|iodbcadm'; then packages+=(iodbc libgail-common); fi
optional=(iodbc)
windows=0
clang_runtime=no
for option in "$@"; do
  case $option in
    --fuzz) packages+=(clang-14 libclang-rt-14-dev) ;;
    # The release's default clang, and the libFuzzer and sanitizer run-times of that version.
    --clang) packages+=(clang); clang_runtime=yes ;;
    --compat) packages+=(debootstrap) ;;
    --windows)
      packages+=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64 dpkg-dev tcl xz-utils
                 wine wine64 wine32:i386 xvfb xauth x11-utils imagemagick wixl msitools)
      windows=1 ;;
    *) echo "usage: scripts/install-deps.sh [--fuzz] [--clang] [--compat] [--windows]" >&2; exit 2 ;;
  esac
done

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
add_missing() {
  installed "$1" || [[ " ${missing[*]} " == *" $1 "* ]] || missing+=("$1")
}
# The packages that only the package lists name: the optional ones apt has a candidate for, and
# the run-times of the version of clang that the package clang stands for.
listed_missing() {
  local package version
  for package in "${optional[@]}"; do
    installed "$package" && continue
    if apt-cache policy "$package" 2>/dev/null | grep -q 'Candidate: [^(]'; then add_missing "$package"; fi
  done
  if [ $clang_runtime = yes ]; then
    # Without package lists apt-cache fails: no version yet.
    version=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1) ||
      version=
    if [ -n "$version" ]; then
      add_missing "libclang-rt-$version-dev"
    elif [ "${1:-}" = after-update ]; then
      echo "install-deps: apt names no clang-<version> that the package clang depends on" >&2
      exit 1
    fi
  fi
}

missing=()
for package in "${packages[@]}"; do
  add_missing "$package"
done
listed_missing
# The Windows build takes SQLite from the release's own source package: apt needs the release's
# deb-src lines for it.
need_sources=0
if [ "${windows:-0}" = 1 ] && ! apt-cache showsrc sqlite3 2>/dev/null | grep -q '^Package: sqlite3'; then
  need_sources=1
fi
[ ${#missing[@]} -eq 0 ] && [ $need_sources = 0 ] && exit 0

# Another apt or dpkg (an upgrade, another run of this script) may hold the locks for a while.
# shellcheck source=scripts/apt-wait.sh
. scripts/apt-wait.sh

# The deb822 stanzas of a .sources file that give binary packages, as stanzas for their sources.
deb_src_stanzas() {
  awk 'BEGIN { RS = ""; ORS = "\n\n" }
       /(^|\n)Types:([^\n]* )?deb( |\n|$)/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$1"
}

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo for: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
if [ $need_sources = 1 ]; then
  # The deb lines of the release become deb-src lines, in a file of their own.
  sources=$(mktemp)
  for file in /etc/apt/sources.list.d/*.sources; do
    if [ -f "$file" ]; then deb_src_stanzas "$file"; fi
  done >"$sources"
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    if [ -f "$file" ]; then sed -n 's/^deb \(.*\)$/deb-src \1/p' "$file"; fi
  done >"${sources}.list"
  if [ -s "$sources" ]; then $sudo install -m 644 "$sources" /etc/apt/sources.list.d/kestrine-deb-src.sources; fi
  if [ -s "${sources}.list" ]; then $sudo install -m 644 "${sources}.list" /etc/apt/sources.list.d/kestrine-deb-src.list; fi
  rm -f "$sources" "${sources}.list"
fi
# wine32 is an i386 package: the architecture is added only when the Windows tests are asked for.
if [ "${windows:-0}" = 1 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
# The package lists come first: on a fresh machine there are none, and what only they name
# (listed_missing) is known after them.
apt_get update -qq
listed_missing after-update
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
apt_get install -y -qq "${missing[@]}"
