#!/usr/bin/env bash
# The Windows library under Wine: a private Wine prefix (under build-wine/, removed afterwards),
# both drivers registered in its ODBC keys (the 64-bit DLLs in the 64-bit view, the 32-bit ones
# in the 32-bit view), and the Windows test program (tests/windows) run once per architecture on
# an Xvfb display, in a Wine desktop of its own: silent requests read back through the installer
# and reg.exe, refusals through SQLInstallerError, every user script of tests/dialog_scripts on
# Wine's user32, and the connection string through Wine's odbc32: Wine 10's loads the Windows
# client driver talclidr.dll registered in the prefix; Wine 8's hands it to the host's unixODBC
# and the Linux client driver (build/lib/libtalclidr.so and the Linux stand-ins it connects
# through, built here). CTL3D32 is switched off (WINEDLLOVERRIDES="ctl3d32="), as no current
# Windows has it; a second, short run of each architecture has Wine's. The engine's DLLs are only
# beside TALSETUP.DLL, on no search path.
#   scripts/windows-test.sh [--pictures] [i686|x86_64]...
# --pictures saves what Wine draws of the four dialogs and the folder browser in docs/wine/.
# Expects scripts/windows.sh build to have built build-windows-<arch>/bin. Prints one line per
# case and exits non-zero when any fails. TALSETUP_JOBS: parallel compile jobs (4).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

pictures=0
architectures=()
for argument in "$@"; do
  case $argument in
    --pictures) pictures=1 ;;
    i686 | x86_64) architectures+=("$argument") ;;
    *) echo "usage: scripts/windows-test.sh [--pictures] [i686|x86_64]..." >&2; exit 2 ;;
  esac
done
[ ${#architectures[@]} -gt 0 ] || architectures=(x86_64 i686)
jobs=${TALSETUP_JOBS:-4}
started=$SECONDS

for tool in wine Xvfb; do
  command -v "$tool" >/dev/null || { echo "windows-test: $tool is missing (scripts/install-deps.sh --windows)" >&2; exit 1; }
done

work=$root/build-wine/run
prefix=$work/prefix
host=$work/host
xvfb_pid=""
cleanup() {
  if [ -d "$prefix" ]; then WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
rm -rf "$work"
mkdir -p "$host/etc" "$host/home/.local/share/kestrine"

# The host's side of the connection test under Wine before 10, whose odbc32 hands connections to
# the host's unixODBC: its odbcinst.ini with the Linux client driver, and the engine's data folder
# of the Linux stand-ins, both private to this run. The client driver reaches the engine through
# the Linux stand-ins (services, utility library, engine core) and their registry beside it: all
# of them are built, not only the driver. Wine 10's odbc32 loads the Windows driver registered in
# the prefix, but takes a driver of the same name from the host's unixODBC first when there is
# one: there the host's odbcinst.ini stays empty.
wine_major=$(wine --version | sed -n 's/^wine-\([0-9]*\).*/\1/p')
client_driver=$root/build/lib/libtalclidr.so
# TALSETUP_WINE_PREBUILT=1 (scripts/windows-wine10.sh): everything is built already; nothing is
# compiled here.
prebuilt=${TALSETUP_WINE_PREBUILT:-0}
if [ "$wine_major" -lt 10 ]; then
  if [ "$prebuilt" != 1 ]; then
    [ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build --target talclidr talsvcmg talupi taleng talmsg32 -j"$jobs" >/dev/null
  fi
  printf '[Kestrine ODBC Client Interface]\nDescription=Kestrine ODBC Client Interface\nDriver=%s\n' "$client_driver" \
    >"$host/etc/odbcinst.ini"
else
  : >"$host/etc/odbcinst.ini"
fi
: >"$host/etc/odbc.ini"
printf 'server=yes\n' >"$host/home/.local/share/kestrine/engine.ini"

# A display nobody else uses.
display=""
for number in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then display=$number; break; fi
done
[ -n "$display" ] || { echo "windows-test: no free X display" >&2; exit 1; }
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

# Without CTL3D32, as on Windows 10 and 11; the short runs below give it back.
without_ctl3d="mscoree,mshtml,ctl3d32="
with_ctl3d="mscoree,mshtml="
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES=$without_ctl3d DISPLAY=":$display"
unset WINEPATH
export HOME=$host/home ODBCSYSINI=$host/etc ODBCINI=$host/home/.odbc.ini
# The Windows stand-ins keep their data under the prefix's %LOCALAPPDATA%; a Linux path in these
# would mean nothing to them.
unset KSTR_DATA_DIR KSTR_COMPONENT_DIR TALSETUP_SYSTEM_DIR KSTR_DISP_LOAD_ERRS

prefix_started=$SECONDS
wine wineboot -i >"$work/wineboot.log" 2>&1
wineserver -w
echo "windows-test: $(wine --version)"
# Every window in one Wine desktop of its own, drawn by Wine with its frames and captions.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null
# The desktop is made by the session's first program: the next session starts with the setting.
wineserver -w
echo "windows-test: the prefix took $((SECONDS - prefix_started))s"

odbcinst='HKLM\Software\ODBC\ODBCINST.INI'
register() {
  local view=$1 folder=$2
  wine reg add "$odbcinst\\ODBC Drivers" /v "Kestrine ODBC Engine Interface" /d Installed /f /reg:"$view" >/dev/null
  wine reg add "$odbcinst\\ODBC Drivers" /v "Kestrine ODBC Client Interface" /d Installed /f /reg:"$view" >/dev/null
  wine reg add "$odbcinst\\Kestrine ODBC Engine Interface" /v Driver /d "$folder\\TALENGDR.DLL" /f /reg:"$view" >/dev/null
  wine reg add "$odbcinst\\Kestrine ODBC Engine Interface" /v Setup /d "$folder\\TALSETUP.DLL" /f /reg:"$view" >/dev/null
  wine reg add "$odbcinst\\Kestrine ODBC Client Interface" /v Driver /d "$folder\\talclidr.dll" /f /reg:"$view" >/dev/null
  wine reg add "$odbcinst\\Kestrine ODBC Client Interface" /v Setup /d "$folder\\TALSETUP.DLL" /f /reg:"$view" >/dev/null
}

status=0
for arch in "${architectures[@]}"; do
  echo "== windows-test: $arch"
  arch_started=$SECONDS
  bin=$root/build-windows-$arch/bin
  [ -f "$bin/TALSETUP.DLL" ] || { echo "FAIL $arch: $bin/TALSETUP.DLL is missing (scripts/windows.sh build)"; status=1; continue; }
  if [ "$prebuilt" != 1 ]; then
    cmake -S tests/windows -B "build-windows-$arch/wine-test" --toolchain "$root/cmake/toolchains/mingw-w64-$arch.cmake" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALSETUP_WERROR="${TALSETUP_WERROR:-ON}" >/dev/null
    cmake --build "build-windows-$arch/wine-test" -j"$jobs" >/dev/null
  fi
  folder="C:\\kestrine\\$arch"
  install_dir=$prefix/drive_c/kestrine/$arch
  mkdir -p "$install_dir"
  find "$bin" -maxdepth 1 -type f ! -name '*.a' -exec cp {} "$install_dir/" \;
  # Wine before 10 loads ConfigDSN from the file of the driver's Driver key, where Windows (and
  # Wine 10) loads the one of its Setup key: there the engine driver's file is a copy of
  # TALSETUP.DLL, so that both keys read as on Windows and the library's Driver rewrite sees
  # TALENGDR.DLL. Wine 10 finds no TALENGDR.DLL, and needs none.
  if [ "$wine_major" -lt 10 ]; then cp "$bin/TALSETUP.DLL" "$install_dir/TALENGDR.DLL"; fi
  if [ "$arch" = x86_64 ]; then view=64; else view=32; fi
  # Both architectures' stand-ins keep one catalogue in the user's profile, as an engine does:
  # each run starts from a fresh one, and from empty folders for its scripts.
  rm -rf "$prefix"/drive_c/users/*/AppData/Local/Kestrine "$prefix"/drive_c/users/*/Desktop/kestrine-*
  register "$view" "$folder"
  wine reg query "$odbcinst\\Kestrine ODBC Engine Interface" /reg:"$view" | sed 's/^/    /'
  options=(--scripts "$(winepath -w "$root/tests/dialog_scripts")" --engine-driver "$folder\\TALENGDR.DLL")
  # Wine 10's odbc32 loads the Windows client driver (talclidr.dll, registered above) for both
  # architectures. Wine 8's bridges every connection to the host's unixODBC and its Linux driver:
  # a 32-bit Wine process would load the host's 32-bit unixODBC (libodbc2:i386) and need a 32-bit
  # build of that driver, which this machine does not make.
  if [ "$arch" = i686 ] && [ "$wine_major" -lt 10 ]; then
    options+=(--no-connection "Wine $wine_major bridges connections to the host's unixODBC, which has no 32-bit client driver here")
  fi
  if [ $pictures = 1 ]; then
    mkdir -p "$prefix/drive_c/kestrine/pictures-$arch"
    options+=(--pictures "C:\\kestrine\\pictures-$arch")
  fi
  # No WINEPATH: the installer loads the setup library by its full name, and the library finds
  # the engine's DLLs (TALMSG32.dll, talsvcmg.dll) beside itself.
  # Wine's SQLPostInstallerError keeps nothing: its trace tells the program what the library posted.
  trace=$work/installer-trace-$arch.log
  WINEDEBUG=-all,fixme+odbc wine "build-windows-$arch/wine-test/kestrine-wine-test.exe" "${options[@]}" \
    --ctl3d absent --trace "$(winepath -w "$trace")" </dev/null 2>"$trace" | tr -d '\r' || status=1
  # With Wine's CTL3D32: the library binds it, and the requests and a dialog work as without.
  echo "== windows-test: $arch with CTL3D32"
  trace=$work/installer-trace-$arch-ctl3d.log
  WINEDLLOVERRIDES=$with_ctl3d WINEDEBUG=-all,fixme+odbc wine "build-windows-$arch/wine-test/kestrine-wine-test.exe" \
    --scripts "${options[1]}" --engine-driver "$folder\\TALENGDR.DLL" --ctl3d present --trace "$(winepath -w "$trace")" \
    --part load --part silent --part dialogs --only configure_description </dev/null 2>"$trace" | tr -d '\r' || status=1
  if [ $pictures = 1 ]; then
    mkdir -p docs/wine
    for picture in "$prefix/drive_c/kestrine/pictures-$arch"/*.bmp; do
      [ -f "$picture" ] && convert "$picture" "docs/wine/$(basename "$picture" .bmp)-$arch.png"
    done
  fi
  echo "== windows-test: $arch took $((SECONDS - arch_started))s"
done
wineserver -k 2>/dev/null || true
echo "windows-test: $((SECONDS - started))s in all (exit status $status)"
exit $status
