#!/usr/bin/env bash
# The main job on the embedded defaults: installs the dependencies, builds, installs the setup
# library and its components into build/install, registers the driver with unixODBC in a
# private odbcinst.ini under build/demo, and then adds, shows, configures and removes the data
# source "Kestrine Demo" on the engine's demonstration database DEMODATA, silently, through
# unixODBC's SQLConfigDataSource, connecting to it with isql on the way.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
cmake --install build --prefix "$root/build/install" >/dev/null

demo=$root/build/demo
rm -rf "$demo"
mkdir -p "$demo/etc" "$demo/home"
export ODBCSYSINI=$demo/etc ODBCINI=$demo/home/.odbc.ini HOME=$demo/home KSTR_DATA_DIR=$demo/data
bin=$root/build/install/bin

step() { printf '\n== %s\n' "$*"; }

step "Register the driver in $ODBCSYSINI/odbcinst.ini"
"$bin/talsetup-register"
step "Drivers known to unixODBC"
odbcinst -q -d
step "Add the data source \"Kestrine Demo\" on DEMODATA"
"$bin/kestrine-dsn" add "Kestrine Demo" DBQ=DEMODATA
odbcinst -q -s -n "Kestrine Demo"
step "Configure its description (the other keys stay)"
"$bin/kestrine-dsn" configure "Kestrine Demo" "Description=Kestrine demonstration data"
cat "$ODBCINI"
step "Connect to it through the client driver, with unixODBC's isql"
isql -v "Kestrine Demo" < /dev/null
step "A database the engine does not know is refused"
"$bin/kestrine-dsn" add "Kestrine Nowhere" DBQ=NOSUCHDB || true
step "Remove the data source"
"$bin/kestrine-dsn" remove "Kestrine Demo"
odbcinst -q -s 2>/dev/null || echo "(no user data sources left)"
step "The engine's event log ($KSTR_DATA_DIR/events.log)"
tail -n 5 "$KSTR_DATA_DIR/events.log" 2>/dev/null || echo "(empty)"
