#!/usr/bin/env bash
# The installer's round trip under Wine, as an administrator makes it: in a fresh private prefix
# (build-wine/msi/, removed afterwards) `msiexec /i kestrine-odbc.msi /qn`, the files and both
# drivers' registration read back in the 64-bit and the 32-bit registry views; then for each
# architecture a silent SQLConfigDataSource add and remove (kestrine-config-dsn.exe) with no
# registration made by hand and no WINEPATH, the data source read back through reg.exe; then
# `msiexec /x`, after which nothing of it is left in either view or under Program Files.
#   scripts/windows-msi-test.sh
# Expects scripts/windows.sh build to have made build-windows-msi/. Prints one line per case and
# exits non-zero when any fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
msi=$root/build-windows-msi/kestrine-odbc.msi
[ -f "$msi" ] || { echo "windows-msi-test: $msi is missing (scripts/windows.sh build)" >&2; exit 1; }
command -v wine >/dev/null || { echo "windows-msi-test: wine is missing (scripts/install-deps.sh --windows)" >&2; exit 1; }

work=$root/build-wine/msi
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
unset WINEPATH
cleanup() {
  if [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
rm -rf "$work"
mkdir -p "$work"
started=$SECONDS
wine wineboot -i >"$work/wineboot.log" 2>&1
wineserver -w
wine_version=$(wine --version)
wine_major=$(sed -n 's/^wine-\([0-9]*\).*/\1/p' <<<"$wine_version")
echo "== windows-msi-test: $wine_version"

passed=0 failed=0
pass() { echo "PASS $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1: $2"; failed=$((failed + 1)); }

odbcinst='HKLM\SOFTWARE\ODBC\ODBCINST.INI'
drivers=("Kestrine ODBC Engine Interface" "Kestrine ODBC Client Interface")
# reg.exe's answer for one value: its data, or nothing when the key or value is absent.
reg_value() {
  { wine reg query "$1" /v "$2" /reg:"$3" 2>/dev/null || true; } | tr -d '\r' |
    awk -v name="$2" '{ line = $0; sub(/^ +/, "", line) } index(line, name " ") == 1 {
      sub(/^ +[^ ].*  +REG_[A-Z_]+ +/, "", $0); print; exit }' || true
}
reg_key_exists() { wine reg query "$1" /reg:"$2" >/dev/null 2>&1; }
# The folder of each architecture, as Windows names it and as this machine reaches it.
windows_folder() { if [ "$1" = 64 ]; then echo 'C:\Program Files\Kestrine\x64'; else echo 'C:\Program Files (x86)\Kestrine\x86'; fi; }
unix_folder() { if [ "$1" = 64 ]; then echo "$WINEPREFIX/drive_c/Program Files/Kestrine/x64"; else echo "$WINEPREFIX/drive_c/Program Files (x86)/Kestrine/x86"; fi; }
files=(TALSETUP.DLL talclidr.dll TALMSG32.dll talsvcmg.dll talupi.dll taleng.dll components.reg)

# msiexec's exit status is Windows Installer's: 0 done, anything else a failure.
status=0
wine msiexec /i "$(winepath -w "$msi")" /qn /l*v "$(winepath -w "$work/install.log")" || status=$?
wineserver -w
if [ $status = 0 ]; then pass "msi.install"; else fail "msi.install" "msiexec /i gave $status (log: $work/install.log)"; fi

for view in 64 32; do
  folder=$(windows_folder $view)
  problems=""
  for file in "${files[@]}"; do
    [ -f "$(unix_folder $view)/$file" ] || problems+=" $file is not in $folder;"
  done
  for driver in "${drivers[@]}"; do
    [ "$(reg_value "$odbcinst\\ODBC Drivers" "$driver" $view)" = Installed ] || problems+=" \"ODBC Drivers\" lacks $driver;"
    key="$odbcinst\\$driver"
    if [ "$driver" = "${drivers[0]}" ]; then driver_file=TALENGDR.DLL; else driver_file=talclidr.dll; fi
    for expected in "Driver=$folder\\$driver_file" "Setup=$folder\\TALSETUP.DLL" APILevel=0 ConnectFunctions=YYN \
                    DriverODBCVer=03.51 FileUsage=0 SQLLevel=0 UsageCount=0x1; do
      name=${expected%%=*}
      actual=$(reg_value "$key" "$name" $view)
      [ "$actual" = "${expected#*=}" ] || problems+=" $driver: $name is \"$actual\", not \"${expected#*=}\";"
    done
  done
  if [ -z "$problems" ]; then pass "msi.installed_view_$view"; else fail "msi.installed_view_$view" "$problems"; fi
done

# Wine before 10 loads ConfigDSN from the file of the driver's Driver value, Windows (and Wine 10)
# from its Setup value: there the engine's own driver file is a copy of TALSETUP.DLL, as in
# scripts/windows-test.sh. The package installs no TALENGDR.DLL: that file is the engine's.
for view in 64 32; do
  if [ "$wine_major" -lt 10 ]; then cp "$(unix_folder $view)/TALSETUP.DLL" "$(unix_folder $view)/TALENGDR.DLL"; fi
done

for view in 64 32; do
  if [ $view = 64 ]; then arch=x86_64; else arch=i686; fi
  program=$root/build-windows-msi/$arch/kestrine-config-dsn.exe
  dsn="Installed$view"
  output=$(wine "$program" add "${drivers[0]}" "DSN=$dsn" DBQ=DEMODATA 2>&1 | tr -d '\r') && answer=0 || answer=$?
  expected_driver=$(windows_folder $view)'\talclidr.dll'
  stored=$(reg_value "HKCU\\Software\\ODBC\\ODBC.INI\\$dsn" Driver $view)
  database=$(reg_value "HKCU\\Software\\ODBC\\ODBC.INI\\$dsn" DBQ $view)
  if [ $answer != 0 ]; then
    fail "msi.silent_add_$arch" "$(tr '\n' ' ' <<<"$output")"
  elif [ "$database" != DEMODATA ]; then
    fail "msi.silent_add_$arch" "DBQ is \"$database\""
  elif [ "$wine_major" -lt 10 ] && [ -z "$stored" ]; then
    # Wine 8's SQLWriteDSNToIni writes no Driver value (tests/windows/wine_differences.h).
    pass "msi.silent_add_$arch (known Wine $wine_major difference: no Driver value is stored)"
  # Windows' file names ignore case: the folder is kept as the registration spells it.
  elif [ "${stored,,}" != "${expected_driver,,}" ]; then
    fail "msi.silent_add_$arch" "Driver is \"$stored\", not \"$expected_driver\""
  else
    pass "msi.silent_add_$arch"
  fi
  output=$(wine "$program" remove "${drivers[0]}" "DSN=$dsn" 2>&1 | tr -d '\r') && answer=0 || answer=$?
  if [ $answer != 0 ]; then
    fail "msi.silent_remove_$arch" "$(tr '\n' ' ' <<<"$output")"
  elif reg_key_exists "HKCU\\Software\\ODBC\\ODBC.INI\\$dsn" $view && [ "$wine_major" -lt 10 ]; then
    # Wine 8's SQLRemoveDSNFromIni answers TRUE and leaves a user data source in place.
    pass "msi.silent_remove_$arch (known Wine $wine_major difference: the user data source stays)"
  elif reg_key_exists "HKCU\\Software\\ODBC\\ODBC.INI\\$dsn" $view; then
    fail "msi.silent_remove_$arch" "HKCU\\Software\\ODBC\\ODBC.INI\\$dsn is still there"
  else
    pass "msi.silent_remove_$arch"
  fi
done
for view in 64 32; do rm -f "$(unix_folder $view)/TALENGDR.DLL"; done

status=0
wine msiexec /x "$(winepath -w "$msi")" /qn /l*v "$(winepath -w "$work/uninstall.log")" || status=$?
wineserver -w
if [ $status = 0 ]; then pass "msi.uninstall"; else fail "msi.uninstall" "msiexec /x gave $status (log: $work/uninstall.log)"; fi
for view in 64 32; do
  problems=""
  for driver in "${drivers[@]}"; do
    [ -z "$(reg_value "$odbcinst\\ODBC Drivers" "$driver" $view)" ] || problems+=" \"ODBC Drivers\" still lists $driver;"
    reg_key_exists "$odbcinst\\$driver" $view && problems+=" the key of $driver is still there;"
  done
  [ -e "$(unix_folder $view)" ] && problems+=" $(windows_folder $view) is still there;"
  if [ -z "$problems" ]; then pass "msi.removed_view_$view"; else fail "msi.removed_view_$view" "$problems"; fi
done

echo "windows-msi-test: $passed passed, $failed failed, in $((SECONDS - started))s ($wine_version)"
[ $failed = 0 ]
