#!/usr/bin/env bash
# The main job on the embedded defaults: installs the dependencies, builds, installs the setup
# library and its components into build/install and registers the driver with unixODBC in a
# private odbcinst.ini under build/demo (its odbc.ini files and the engine's data are there too).
#
# In a terminal it then opens the DSN Setup dialog on the data source "Kestrine Demo" and the
# engine's demonstration database DEMODATA, through unixODBC's SQLConfigDataSource, and shows
# what was stored. Without a terminal (or with --silent) it adds, shows, configures and removes
# that data source silently, connecting to it with isql on the way.
#   scripts/demo.sh [--dialog|--silent]
# Settings: TALSETUP_JOBS (parallel compile jobs, all processors).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

mode=auto
case "${1:-}" in
  --dialog) mode=dialog ;;
  --silent) mode=silent ;;
  "") ;;
  *) echo "usage: scripts/demo.sh [--dialog|--silent]" >&2; exit 2 ;;
esac
if [ "$mode" = auto ]; then
  if [ -t 0 ] && [ -t 1 ]; then mode=dialog; else mode=silent; fi
fi

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"${TALSETUP_JOBS:-$(nproc)}"
cmake --install build --prefix "$root/build/install" >/dev/null

demo=$root/build/demo
rm -rf "$demo"
mkdir -p "$demo/etc" "$demo/home"
export ODBCSYSINI=$demo/etc ODBCINI=$demo/home/.odbc.ini HOME=$demo/home KSTR_DATA_DIR=$demo/data
bin=$root/build/install/bin

step() { printf '\n== %s\n' "$*"; }

step "Register the driver in $ODBCSYSINI/odbcinst.ini"
"$bin/kestrine-dsn" register
step "Drivers known to unixODBC"
odbcinst -q -d

if [ "$mode" = dialog ]; then
  step "The DSN Setup dialog on \"Kestrine Demo\" and DEMODATA"
  echo "Tab and Shift+Tab move, Space chooses, Enter is OK, Esc cancels, F1 shows help."
  echo "Options... sets the open mode, Create... makes a new named database."
  sleep 1
  if "$bin/kestrine-dsn" add --dialog "Kestrine Demo" DBQ=DEMODATA; then
    step "What the dialog stored ($ODBCINI)"
    cat "$ODBCINI"
    step "Connect to the data source through the client driver, with unixODBC's isql"
    source=$(sed -n 's/^\[\(.*\)\]$/\1/p' "$ODBCINI" | head -n 1)
    isql -v "$source" < /dev/null || true
  fi
  step "Done"
  echo "The demonstration's files are in $demo; scripts/demo.sh --silent shows the silent requests."
  exit 0
fi

step "Add the data source \"Kestrine Demo\" on DEMODATA"
"$bin/kestrine-dsn" add --silent "Kestrine Demo" DBQ=DEMODATA
odbcinst -q -s -n "Kestrine Demo"
"$bin/kestrine-dsn" list
step "Configure its description (the other keys stay)"
"$bin/kestrine-dsn" configure --silent "Kestrine Demo" "Description=Kestrine demonstration data"
cat "$ODBCINI"
step "Connect to it through the client driver, with unixODBC's isql"
isql -v "Kestrine Demo" < /dev/null
step "A database the engine does not know is refused"
"$bin/kestrine-dsn" add --silent "Kestrine Nowhere" DBQ=NOSUCHDB || echo "(exit status $?)"
step "Remove the data source"
"$bin/kestrine-dsn" remove --silent "Kestrine Demo"
# odbcinst reports an empty list as a failure of its own on standard output.
left=$(odbcinst -q -s 2>/dev/null) || true
case "$left" in \[*) echo "$left" ;; *) echo "(no user data sources left)" ;; esac
step "The engine's event log ($KSTR_DATA_DIR/events.log)"
tail -n 5 "$KSTR_DATA_DIR/events.log" 2>/dev/null || echo "(empty)"
