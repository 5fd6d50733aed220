#!/usr/bin/env bash
# What every DLL of the Windows build must be as a Windows binary, read from `objdump -p` and
# `objdump -h`: built for the GUI subsystem (2), with a version resource (resource type 16) whose
# FileVersion is the project's, without symbols (a release build). The engine's stand-ins and
# talclidr.dll import only KERNEL32, msvcrt and ODBCCP32 (TALSETUP.DLL's imports are checked by
# scripts/windows.sh); talclidr.dll exports the ODBC functions a Driver Manager calls. One line
# per DLL; exits 1 on a fault.
#   scripts/windows-release-check.sh
set -euo pipefail
cd "$(dirname "$0")/.."

component_imports=(KERNEL32.dll msvcrt.dll ODBCCP32.dll)
client_exports="KstrClientLiveHandles SQLAllocHandle SQLConnect SQLDisconnect SQLDriverConnect SQLEndTran SQLError SQLFreeHandle SQLGetConnectAttr SQLGetDiagField SQLGetDiagRec SQLGetEnvAttr SQLGetFunctions SQLGetInfo SQLSetConnectAttr SQLSetEnvAttr"
version=$(sed -n 's/^project(kestrine_dsn_setup_windows VERSION \([0-9.]*\).*/\1/p' windows/CMakeLists.txt).0

fault=0
for arch in i686 x86_64; do
  for dll in build-windows-$arch/bin/*.dll build-windows-$arch/bin/*.DLL; do
    [ -f "$dll" ] || continue
    header=$("$arch-w64-mingw32-objdump" -p "$dll")
    problems=()
    grep -Eq '^Subsystem[[:space:]]+00000002' <<<"$header" || problems+=("not the GUI subsystem")
    # An entry of the type table (the first level) whose ID is 16.
    sed -n '/The .rsrc Resource Directory section/,/^$/p' <<<"$header" | grep -Eq '^[0-9a-f]{3}   Entry: ID: 0x000010,' ||
      problems+=("no version resource")
    # The resource's texts are UTF-16.
    if ! "$arch-w64-mingw32-strings" -el "$dll" | grep -qx "$version"; then
      problems+=("no FileVersion $version")
    fi
    if "$arch-w64-mingw32-objdump" -h "$dll" | grep -Eq '[[:space:]]\.debug_'; then problems+=("not stripped"); fi
    imports=$(sed -n 's/^[[:space:]]*DLL Name: \(.*\)$/\1/p' <<<"$header" | tr '\n' ' ')
    if [ "$(basename "$dll")" != TALSETUP.DLL ]; then
      for name in $imports; do
        [[ " ${component_imports[*],,} " == *" ${name,,} "* ]] || problems+=("imports $name")
      done
    fi
    if [ "$(basename "$dll")" = talclidr.dll ]; then
      exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$header" |
        sed -n 's/^[[:space:]]*\[ *[0-9]*\] \(.*\)$/\1/p' | tr '\n' ' ' | sed 's/ $//')
      [ "$exports" = "$client_exports" ] || problems+=("exports \"$exports\"")
    fi
    if [ ${#problems[@]} -eq 0 ]; then
      echo "windows-release-check: $dll: GUI subsystem, version $version, stripped; imports $imports"
    else
      echo "windows-release-check: $dll: ${problems[*]}" >&2
      fault=1
    fi
  done
done
exit $fault
