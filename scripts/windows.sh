#!/usr/bin/env bash
# The Windows build, cross-compiled with mingw-w64.
#   scripts/windows.sh build   installs what it needs (install-deps.sh --windows), makes SQLite's
#                              amalgamation from Debian's source package (build-windows-sqlite/),
#                              configures and builds both architectures into build-windows-i686/
#                              and build-windows-x86_64/, prints each TALSETUP.DLL's export and
#                              import tables, and fails on an export beyond the six or an import
#                              of a DLL outside the allowed ones (a stock Windows 10/11's).
#                              It checks that every DLL is a GUI-subsystem DLL with its version
#                              resource and no symbols (scripts/windows-release-check.sh), then
#                              makes the installer package build-windows-msi/kestrine-odbc.msi
#                              (scripts/windows-msi.sh).
#   scripts/windows.sh test [--pictures] [i686|x86_64]...
#                              the Windows test program under Wine on an Xvfb display
#                              (scripts/windows-test.sh), then the installer's round trip
#                              (scripts/windows-msi-test.sh): one line per case, non-zero on a failure
#   scripts/windows.sh         build, then test
# Settings: TALSETUP_JOBS (parallel compile jobs, all processors), TALSETUP_WERROR (ON: every
# compiler warning stops the build; ON unless set otherwise here).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: scripts/windows.sh [build | test [--pictures] [i686|x86_64]...]" >&2
  exit 2
}

# What TALSETUP.DLL exports: the installer's entry and the five dialog procedures.
exports_allowed=(AddDlgProc ConfigDSN CreateDlgProc HelpDlgProc OptionsDlgProc SetupDlgProc)
# What it imports: only DLLs that every Windows 10 and 11 has in its system folder (msvcrt.dll is
# the system's own C run-time, which mingw-w64 links to). CTL3D32 (no current Windows has it),
# the engine's TALMSG32 and talsvcmg (not found beside TALSETUP.DLL by the system's search),
# version.dll, odbccp32.dll and ODBC32.dll are bound at run time and never appear here; so are
# the stand-ins are held to the same list.
imports_allowed=(KERNEL32.dll msvcrt.dll USER32.dll SHELL32.dll)

architectures=(i686 x86_64)
jobs=${TALSETUP_JOBS:-$(nproc)}
werror=${TALSETUP_WERROR:-ON}

# The names of a DLL's export table, one a line.
exported_names() {
  "$1-w64-mingw32-objdump" -p "$2" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^[[:space:]]*\[ *[0-9]*\] \(.*\)$/\1/p'
}

imported_dlls() {
  "$1-w64-mingw32-objdump" -p "$2" | sed -n 's/^[[:space:]]*DLL Name: \(.*\)$/\1/p'
}

# Prints the export table and the imports of <dll> and tells whether they stay within the
# allowed names. Returns 1 when they do not.
check_tables() {
  local arch=$1 dll=$2 fault=0 name
  echo "== $dll"
  "$arch-w64-mingw32-objdump" -p "$dll" | sed -n '/^The Export Tables/,/^$/p;/^\[Ordinal\/Name Pointer\] Table/,/^$/p'
  "$arch-w64-mingw32-objdump" -p "$dll" | sed -n '/DLL Name:/,/^$/p'
  while read -r name; do
    if [[ ! " ${exports_allowed[*]} " == *" $name "* ]]; then
      echo "windows.sh: $dll exports $name, which is none of the six" >&2
      fault=1
    fi
  done < <(exported_names "$arch" "$dll")
  if [ "$(exported_names "$arch" "$dll" | sort | tr '\n' ' ')" != "$(printf '%s\n' "${exports_allowed[@]}" | sort | tr '\n' ' ')" ]; then
    echo "windows.sh: $dll does not export exactly: ${exports_allowed[*]}" >&2
    fault=1
  fi
  while read -r name; do
    if [[ ! " ${imports_allowed[*],,} " == *" ${name,,} "* ]]; then
      echo "windows.sh: $dll imports $name, which is not among: ${imports_allowed[*]}" >&2
      fault=1
    fi
  done < <(imported_dlls "$arch" "$dll")
  return $fault
}

# The stand-ins export what the library's loader and TALSETUP.DLL's import table look up.
component_exports=(
  "talsvcmg.dll:scmEventLogClose scmEventLogGetLastError scmEventLogInstall scmEventLogOpen scmEventLogUninstall scmEventLogWriteTextV scmEventLogWriteV scmFreeASCIIZ scmFreeVerQueryInfo scmGetFileVerByCompID scmGetFileVerByHandle scmGetFileVerByName scmGetFileVerSizeByCompID scmGetFileVerSizeByHandle scmGetFileVerSizeByName scmModLocateFile scmStart scmStop scmVerQueryInfo scmVerQueryValue"
  "talupi.dll:KstrUpiStartCount _DBUConnect@16 _DBUDisconnect@4 _DBUGetInfo@28 _DBUGetVersion@20 _DBUSetInfo@20 _DBUStart@4 _DBUStop@4"
  "taleng.dll:_VtexidAdmin@20 _vtexID@40"
  "TALMSG32.dll:")

# Returns 1 when a stand-in's named exports differ from the expected ones, or TALMSG32.dll's
# status-text function is not its ordinal 4.
check_components() {
  local arch=$1 dir=$2 fault=0 line dll expected actual
  for line in "${component_exports[@]}"; do
    dll=${line%%:*}
    expected=${line#*:}
    actual=$(exported_names "$arch" "$dir/$dll" | tr '\n' ' ' | sed 's/ $//')
    if [ "$actual" != "$expected" ]; then
      echo "windows.sh: $dir/$dll exports \"$actual\", not \"$expected\"" >&2
      fault=1
    fi
  done
  local name
  for line in "${component_exports[@]}"; do
    dll=${line%%:*}
    while read -r name; do
      if [[ ! " ${imports_allowed[*],,} " == *" ${name,,} "* ]]; then
        echo "windows.sh: $dir/$dll imports $name, which is not among: ${imports_allowed[*]}" >&2
        fault=1
      fi
    done < <(imported_dlls "$arch" "$dir/$dll")
  done
  local table
  table=$("$arch-w64-mingw32-objdump" -p "$dir/TALMSG32.dll")
  if ! grep -q '^[[:space:]]*\[ *0\] +base\[ *4\]' <<<"$table"; then
    echo "windows.sh: $dir/TALMSG32.dll does not export ordinal 4" >&2
    fault=1
  fi
  return $fault
}

build() {
  scripts/install-deps.sh --windows
  local sqlite
  sqlite=$(scripts/windows-sqlite.sh build-windows-sqlite)
  local fault=0 arch dir cmake_werror=()
  # Warnings as errors hold for CMake's own warnings on the build files too.
  if [ "$werror" = ON ]; then cmake_werror=(-Werror=dev -Werror=deprecated); fi
  for arch in "${architectures[@]}"; do
    dir=build-windows-$arch
    cmake -S windows -B "$dir" --toolchain "$PWD/cmake/toolchains/mingw-w64-$arch.cmake" "${cmake_werror[@]}" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALSETUP_WERROR="$werror" -DTALSETUP_SQLITE_AMALGAMATION="$sqlite"
    cmake --build "$dir" -j"$jobs"
  done
  for arch in "${architectures[@]}"; do
    check_tables "$arch" "build-windows-$arch/bin/TALSETUP.DLL" || fault=1
    check_components "$arch" "build-windows-$arch/bin" || fault=1
  done
  if [ $fault = 0 ]; then
    echo "windows.sh: both TALSETUP.DLLs export the six names and import only: ${imports_allowed[*]}"
    echo "windows.sh: the stand-ins export their entries and import only those DLLs; TALMSG32.dll exports its ordinal 4"
  fi
  scripts/windows-release-check.sh || fault=1
  [ $fault = 0 ] && { scripts/windows-msi.sh || fault=1; }
  return $fault
}

# The test program, then the installer's round trip (scripts/windows-msi-test.sh).
run_tests() {
  local status=0
  scripts/windows-test.sh "$@" || status=1
  scripts/windows-msi-test.sh || status=1
  return $status
}

case "${1:-}" in
  build) build ;;
  test) shift; run_tests "$@" ;;
  "") build && run_tests ;;
  *) usage ;;
esac
