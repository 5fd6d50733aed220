#!/usr/bin/env bash
# The Debian package in a fresh Debian root: builds it (cpack -G DEB in build-package/), installs
# it with apt-get in a copy of a minimal root, adds a data source with kestrine-dsn, connects to
# it with isql and pyodbc, then purges the package and checks that odbcinst.ini holds none of
# its drivers and that none of its files is left. Each step is printed.
#   scripts/package-test.sh [bookworm|trixie|sid]   default: bookworm
#
# The minimal root is made once with debootstrap (build-compat/<suite>/package-base) and copied
# afresh for every run (build-compat/<suite>/package-root). /proc, /dev, /dev/pts and a fresh
# /tmp are mounted for the run only and unmounted on every way out. Needs root.
set -euo pipefail
cd "$(dirname "$0")/.."
project=$PWD

suite=${1:-bookworm}
case $suite in bookworm|trixie|sid) ;; *) echo "usage: scripts/package-test.sh [bookworm|trixie|sid]" >&2; exit 2 ;; esac
[ "$(id -u)" -eq 0 ] || { echo "package-test.sh: run it as root (debootstrap, mount and chroot need it)" >&2; exit 1; }

step() { printf '\n== %s\n' "$*"; }

dir=$project/build-compat/$suite
base=$dir/package-base
root=$dir/package-root
mkdir -p "$dir"

root_script=package-test.sh
# shellcheck source=scripts/debian-root.sh
. scripts/debian-root.sh
trap unmount_all EXIT
trap 'unmount_all; exit 130' INT
trap 'unmount_all; exit 143' TERM

# Anything still mounted under the root (a run killed with SIGKILL) is taken down first.
unmount_under "$root"

step "Build the package (build-package/)"
# Debian's own build flags (hardening included, and immediate binding); the tools' fixed
# address (cmake/IodbcHost.cmake) is kept, since their own -no-pie comes after these.
export DEB_BUILD_MAINT_OPTIONS=hardening=+bindnow
compile_flags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
link_flags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALSETUP_TESTS=OFF -DTALSETUP_BENCH=OFF \
  -DTALSETUP_DEBIAN_LAYOUT=ON -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_C_FLAGS="$compile_flags" -DCMAKE_CXX_FLAGS="$compile_flags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$link_flags" -DCMAKE_EXE_LINKER_FLAGS="$link_flags" >/dev/null
cmake --build build-package -j"${TALSETUP_JOBS:-$(nproc)}" >/dev/null
rm -f build-package/*.deb
(cd build-package && cpack -G DEB >/dev/null)
deb=$(ls build-package/*.deb)
echo "$deb"
dpkg-deb -I "$deb" | grep -E '^ (Package|Version|Depends):'

step "lintian"
if command -v lintian >/dev/null; then
  lintian --pedantic "$deb" 2>&1 | grep -v 'running with root privileges' || true
  echo "(lintian done)"
else
  echo "(lintian is not installed: apt-get install lintian)"
fi

step "A fresh minimal $suite root"
[ -f "$base/.package-ready" ] && [ ! -f "$base/.root-ready" ] && touch "$base/.root-ready"
make_debian_root "$suite" "$base" "$dir/package-debootstrap.log"
rm -rf "$root"
cp -a "$base" "$root"
mount_for_run "$root"
cp "$deb" "$root/tmp/"
cp /etc/resolv.conf "$root/etc/resolv.conf"
echo "$root"

# dpkg's progress ("Reading database ... 5%") is one line rewritten with carriage returns.
quiet_apt() { tr '\r' '\n' | grep -vE '^$|^(Get|Selecting|Preparing|Unpacking|Building|\(?Reading)' || true; }
# apt_get waits for another apt or dpkg in the root to let go of its locks.
# shellcheck source=scripts/apt-wait.sh
. scripts/apt-wait.sh
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -euo pipefail -c "$(declare -f apt_get); $1"
}
package=$(dpkg-deb -f "$deb" Package)
debfile=/tmp/$(basename "$deb")

step "apt-get install ./$(basename "$deb")"
in_root "apt_get update -qq && cd /tmp && apt_get install -y -q ./$(basename "$deb") 2>&1" | quiet_apt
step "odbcinst -q -d and /etc/odbcinst.ini after the install"
in_root 'odbcinst -q -d; cat /etc/odbcinst.ini'
step "The clients: unixODBC's isql and Debian's pyodbc"
in_root 'apt_get install -y -q unixodbc python3-pyodbc >/dev/null 2>&1 && dpkg-query -W unixodbc python3-pyodbc'

step "kestrine-dsn engine start; kestrine-dsn add --silent Demo DBQ=DEMODATA"
in_root 'kestrine-dsn engine start; kestrine-dsn add --silent Demo DBQ=DEMODATA "Description=Package test"; kestrine-dsn list; cat ~/.odbc.ini'
step "man kestrine-dsn (the first lines)"
in_root 'apt_get install -y -q man-db >/dev/null 2>&1; MANWIDTH=80 man kestrine-dsn 2>/dev/null | head -n 8'
step "isql -v Demo"
in_root 'echo | isql -v Demo'
step "pyodbc.connect(\"DSN=Demo\")"
in_root 'python3 -c "
import pyodbc
connection = pyodbc.connect(\"DSN=Demo\")
print(\"connected:\", connection.getinfo(pyodbc.SQL_DBMS_NAME), connection.getinfo(pyodbc.SQL_DATABASE_NAME))
connection.close()
"'
step "kestrine-dsn remove --silent Demo"
in_root 'kestrine-dsn remove --silent Demo'

step "apt-get install --reinstall: the drivers stay registered once"
in_root "cd /tmp && apt_get install -y -q --reinstall ./$(basename "$deb") 2>&1" | quiet_apt
failed=0
if [ "$(in_root 'grep -c "^UsageCount=1$" /etc/odbcinst.ini' || true)" = 2 ]; then
  echo "ok: both drivers have UsageCount=1"
else
  in_root 'cat /etc/odbcinst.ini'; echo "FAIL: the usage counts changed"; failed=1
fi

files=$(dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' | grep -v '/$')
step "apt-get purge $package"
in_root "apt_get purge -y -q $package 2>&1" | quiet_apt
step "After the purge: /etc/odbcinst.ini"
in_root 'cat /etc/odbcinst.ini'
if in_root 'grep -n Kestrine /etc/odbcinst.ini'; then
  echo "FAIL: /etc/odbcinst.ini still names a Kestrine driver"; failed=1
else
  echo "ok: /etc/odbcinst.ini names no Kestrine driver"
fi
left=""
for file in $files; do [ -e "$root$file" ] && left+="$file "; done
for folder in /usr/share/doc/"$package" /usr/share/"$package"; do [ -e "$root$folder" ] && left+="$folder "; done
if [ -n "$left" ]; then
  echo "FAIL: left behind: $left"; failed=1
else
  echo "ok: none of the package's $(echo "$files" | wc -l) files is left"
fi
exit "$failed"
