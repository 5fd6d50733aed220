#!/usr/bin/env bash
# Makes SQLite's amalgamation (sqlite3.c, sqlite3.h) for the Windows build from Debian's source
# package and prints the folder that holds it. Debian ships no mingw build of SQLite and no
# amalgamation in a binary package; its source package is the release's own SQLite, patched,
# fetched and checked by apt against the release's signed index.
#   scripts/windows-sqlite.sh <folder>
# The version and the upstream tarball's SHA-256 are those of windows/sqlite-source.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 1 ] || { echo "usage: scripts/windows-sqlite.sh <folder>" >&2; exit 2; }
out=$(realpath -m "$1")

# The pinned version whose package the mirror still has, first the one Linux builds with.
linux_version=$(dpkg-query -W -f='${Version}' libsqlite3-dev 2>/dev/null || true)
pinned=$(grep -v '^#' windows/sqlite-source.txt | awk 'NF == 2')
version=""
hash=""
for candidate in "$linux_version" $(echo "$pinned" | awk '{ print $1 }'); do
  found=$(echo "$pinned" | awk -v v="$candidate" '$1 == v { print $2 }')
  if [ -n "$found" ]; then version=$candidate; hash=$found; break; fi
done
if [ -z "$version" ]; then
  echo "windows-sqlite: no version of windows/sqlite-source.txt to build" >&2
  exit 1
fi

amalgamation=$out/amalgamation
if [ -f "$amalgamation/sqlite3.c" ] && [ "$(cat "$out/version" 2>/dev/null)" = "$version" ]; then
  echo "$amalgamation"
  exit 0
fi

rm -rf "$out"
mkdir -p "$out/source" "$amalgamation"
(
  cd "$out/source"
  apt-get source --download-only -qq "sqlite3=$version" >&2
  upstream=$(ls sqlite3_*.orig.tar.xz)
  actual=$(sha256sum "$upstream" | awk '{ print $1 }')
  if [ "$actual" != "$hash" ]; then
    echo "windows-sqlite: $upstream has SHA-256 $actual, not $hash" >&2
    exit 1
  fi
  dpkg-source --no-check -x ./*.dsc tree >&2
) || exit 1
(
  cd "$amalgamation"
  "$out/source/tree/configure" --disable-tcl --quiet >&2
  make -s sqlite3.c >&2
) || { echo "windows-sqlite: the amalgamation could not be made" >&2; exit 1; }
echo "$version" >"$out/version"
echo "windows-sqlite: SQLite $version, sqlite3.c SHA-256 $(sha256sum "$amalgamation/sqlite3.c" | awk '{ print $1 }')" >&2
echo "$amalgamation"
