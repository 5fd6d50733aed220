#!/usr/bin/env bash
# Screenshots of the desktop front end, taken under Xvfb with a window manager (openbox) so that
# each window has its frame and caption: the library's own dialogs run through kestrine-dsn in
# a private sandbox, worked with keys as a person would, each window saved as docs/desktop-*.png.
#   scripts/desktop-screenshots.sh      (after a build in build/)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build
[ -x "$build/lib/talsetup-desktop" ] || { echo "desktop-screenshots: build first (talsetup-desktop needs GTK 3)" >&2; exit 1; }
for program in Xvfb openbox import; do
  command -v "$program" >/dev/null || { echo "desktop-screenshots: $program is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

sandbox=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$sandbox"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$sandbox/install" >/dev/null
mkdir -p "$sandbox/etc" "$sandbox/home" "$sandbox/data/folders/dictionary"
export ODBCSYSINI=$sandbox/etc ODBCINI=$sandbox/home/.odbc.ini HOME=$sandbox/home KSTR_DATA_DIR=$sandbox/data
export TALSETUP_FRONTEND=graphical GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 GTK_THEME=Adwaita
unset WAYLAND_DISPLAY

exec 5<> <(:)
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -t 20 number <&5
export DISPLAY=:$number
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

x=$build/bin/desktop_x
bin=$sandbox/install/bin
"$bin/kestrine-dsn" register >/dev/null

# Saves the window with this title, frame included, as docs/desktop-NAME.png.
shot() {
  local title=$1 name=$2 geometry
  "$x" wait "$title" 10 >/dev/null
  sleep 0.6
  geometry=$("$x" wait "$title" 1)
  read -r _ left top width height <<<"$geometry"
  import -window root -crop "${width}x${height}+${left}+${top}" +repage "docs/desktop-$name.png"
  echo "docs/desktop-$name.png: $title"
}
keys() { "$x" focus "$1"; shift; "$x" key "$@"; sleep 0.4; }

setup="Kestrine ODBC Engine DSN Setup"
"$bin/kestrine-dsn" add --dialog "Kestrine Demo" DBQ=DEMODATA Description="Demonstration data" >"$sandbox/add.log" 2>&1 &
dsn=$!
pids+=($dsn)
shot "$setup" setup
keys "$setup" alt+o
shot "Options" options
keys "Options" Escape
"$x" gone "Options"
keys "$setup" alt+c
shot "Create Database" create-database
keys "Create Database" alt+a
shot "Add data file location" add-location
# The "..." button: Tab from the location past the disabled OK and Cancel, then Space.
keys "Add data file location" Tab Tab space
shot "Select directory name" folder-chooser
keys "Select directory name" Escape
"$x" gone "Select directory name"
keys "Add data file location" Escape
"$x" gone "Add data file location"
keys "Create Database" F1
shot "Create Database - Help" help
keys "Create Database - Help" Escape
keys "Create Database" Escape
"$x" gone "Create Database"
# A name the library refuses: its message box.
keys "$setup" alt+s
"$x" type "[Demo]"
sleep 0.3
"$x" key Return
shot "$setup" message-box-error
keys "$setup" Return
# A connection test that succeeds: the box that informs.
keys "$setup" alt+s
"$x" type "Kestrine Demo"
sleep 0.3
"$x" key alt+t
shot "Test Connection" message-box-information
keys "Test Connection" Return
keys "$setup" Escape
wait "$dsn" || true
echo "kestrine-dsn: $(tail -n 1 "$sandbox/add.log")"
