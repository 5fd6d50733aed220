#!/usr/bin/env bash
# The Windows installer package: build-windows-msi/kestrine-odbc.msi from
# windows/installer/kestrine-odbc.wxs with wixl (msitools), holding the DLLs that
# scripts/windows.sh build made for both architectures, and the request program of its test
# (scripts/windows-msi-test.sh), kestrine-config-dsn.exe for each architecture.
#   scripts/windows-msi.sh
# Prints the package's components with their attributes (256: 64-bit) and its registry rows.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-windows-msi
for arch in i686 x86_64; do
  [ -f "build-windows-$arch/bin/TALSETUP.DLL" ] || { echo "windows-msi: build-windows-$arch/bin is not built" >&2; exit 1; }
done
command -v wixl >/dev/null || { echo "windows-msi: wixl is missing (scripts/install-deps.sh --windows)" >&2; exit 1; }
mkdir -p "$out"
version=$(sed -n 's/^project(kestrine_dsn_setup_windows VERSION \([0-9.]*\).*/\1/p' windows/CMakeLists.txt)
# wixl names the cabinet's temporary files after the package: the package is made in the build
# folder, never beside the source.
wixl -a x64 -D Version="$version" -D Bin64=build-windows-x86_64/bin -D Bin32=build-windows-i686/bin \
  -o "$out/kestrine-odbc.msi" windows/installer/kestrine-odbc.wxs
# wixl leaves the File table's Version column empty; Windows Installer compares it with an
# installed copy's FileVersion to choose between them, so each DLL's row gets the version its
# resource carries (windows/cmake/Release.cmake: the project's version and build number 0).
msiinfo export "$out/kestrine-odbc.msi" File >"$out/File.idt"
awk -F'\t' -v OFS='\t' -v version="$version.0" 'NR > 3 && tolower($3) ~ /\.dll$/ { $5 = version } { print }' \
  "$out/File.idt" >"$out/File.versioned.idt"
mv "$out/File.versioned.idt" "$out/File.idt"
msibuild "$out/kestrine-odbc.msi" -i "$out/File.idt"
rm -f "$out/File.idt"
echo "windows-msi: $out/kestrine-odbc.msi ($(stat -c %s "$out/kestrine-odbc.msi") bytes, version $version)"
msiinfo export "$out/kestrine-odbc.msi" Component | tail -n +4 | awk -F'\t' '{ printf "    %-16s %-14s attributes %s\n", $1, $3, $4 }'

for arch in i686 x86_64; do
  mkdir -p "$out/$arch"
  "$arch-w64-mingw32-g++-posix" -std=c++20 -O2 -Wall -Wextra -Werror -static -o "$out/$arch/kestrine-config-dsn.exe" \
    tests/windows-msi/config_dsn.cpp -lodbccp32
done
