#!/usr/bin/env bash
# The Debian packages in a fresh Debian root: builds them (cpack -G DEB in build-package/:
# odbc-kestrine and talsetup-desktop), counts the packages each pulls into a minimal root beside a
# peer driver package's, installs them with apt-get in a copy of a minimal root, checks that the
# package and `kestrine-dsn register` leave the same odbcinst.ini, adds a data source with
# kestrine-dsn, connects to it with isql and pyodbc, then purges both and checks that
# odbcinst.ini holds none of their drivers and that none of their files is left. Each step is
# printed.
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
# The Debian layout builds with Debian's own flags (cmake/DebianBuildFlags.cmake).
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALSETUP_TESTS=OFF -DTALSETUP_BENCH=OFF \
  -DTALSETUP_DEBIAN_LAYOUT=ON -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build build-package -j"${TALSETUP_JOBS:-$(nproc)}" >/dev/null
rm -f build-package/*.deb
(cd build-package && cpack -G DEB >/dev/null)
deb=$(ls build-package/odbc-kestrine_*.deb)
desktop_deb=$(ls build-package/talsetup-desktop_*.deb)
for file in "$deb" "$desktop_deb"; do
  echo "$file"
  dpkg-deb -I "$file" | grep -E '^ (Package|Version|Depends|Recommends|Suggests):'
done

step "lintian"
if command -v lintian >/dev/null; then
  lintian --pedantic "$deb" "$desktop_deb" 2>&1 | grep -v 'running with root privileges' || true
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
cp "$deb" "$desktop_deb" "$root/tmp/"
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
desktop_package=$(dpkg-deb -f "$desktop_deb" Package)

# What apt would install into this root for the arguments: the packages named and every one
# they pull in (the root installs no recommended package).
new_packages() { in_root "apt-get install -s $1 2>/dev/null | grep -c '^Inst '" || true; }
step "The packages each pulls into this minimal $suite root, beside peer driver packages"
in_root "apt_get update -qq"
main_count=$(new_packages "/tmp/$(basename "$deb")")
printf '%-22s %s\n' "$package" "$main_count"
for peer in odbc-postgresql odbc-mariadb libsqliteodbc; do
  printf '%-22s %s\n' "$peer" "$(new_packages "$peer")"
done

step "apt-get install ./$(basename "$deb")"
in_root "cd /tmp && apt_get install -y -q ./$(basename "$deb") 2>&1" | quiet_apt
desktop_count=$(new_packages "/tmp/$(basename "$desktop_deb")")
printf '%s pulls in %s more packages beside %s\n' "$desktop_package" "$desktop_count" "$package"
if in_root "dpkg-query -W -f '\${Status}\n' libgtk-3-0 libgtk-3-0t64 2>/dev/null | grep -q installed"; then
  echo "FAIL: $package brought in GTK 3"; exit 1
fi
step "odbcinst -q -d and /etc/odbcinst.ini after the install"
in_root 'odbcinst -q -d; cat /etc/odbcinst.ini'
step "kestrine-dsn register into another folder leaves the same odbcinst.ini as the package"
in_root 'mkdir -p /tmp/registered && kestrine-dsn register --odbcinst-dir /tmp/registered >/dev/null &&
         kestrine-dsn register --odbcinst-dir /tmp/registered &&
         diff -u /etc/odbcinst.ini /tmp/registered/odbcinst.ini && echo "ok: the same file, registered twice"'
step "The example odbc.ini: kestrine-dsn apply --check"
in_root 'kestrine-dsn engine start >/dev/null; kestrine-dsn apply --check /usr/share/doc/odbc-kestrine/examples/odbc.ini || [ $? = 3 ]'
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

step "apt-get install ./$(basename "$desktop_deb")"
in_root "cd /tmp && apt_get install -y -q ./$(basename "$desktop_deb") 2>&1" | quiet_apt
if in_root "ldd /usr/lib/*/odbc/talsetup-desktop | grep 'not found'"; then
  echo "FAIL: talsetup-desktop lacks a library"; exit 1
fi
echo "ok: every library of talsetup-desktop is there"

step "apt-get install --reinstall: the drivers stay registered once"
in_root "cd /tmp && apt_get install -y -q --reinstall ./$(basename "$deb") 2>&1" | quiet_apt
failed=0
if [ "$(in_root 'grep -c "^UsageCount=1$" /etc/odbcinst.ini' || true)" = 2 ]; then
  echo "ok: both drivers have UsageCount=1"
else
  in_root 'cat /etc/odbcinst.ini'; echo "FAIL: the usage counts changed"; failed=1
fi

files=$( (dpkg-deb -c "$deb"; dpkg-deb -c "$desktop_deb") | awk '{ print substr($6, 2) }' | grep -v '/$')
step "apt-get purge $package $desktop_package"
in_root "apt_get purge -y -q $package $desktop_package 2>&1" | quiet_apt
step "After the purge: /etc/odbcinst.ini"
in_root 'cat /etc/odbcinst.ini'
if in_root 'grep -n Kestrine /etc/odbcinst.ini'; then
  echo "FAIL: /etc/odbcinst.ini still names a Kestrine driver"; failed=1
else
  echo "ok: /etc/odbcinst.ini names no Kestrine driver"
fi
left=""
for file in $files; do [ -e "$root$file" ] && left+="$file "; done
for folder in /usr/share/doc/"$package" /usr/share/doc/"$desktop_package" /usr/share/"$package"; do [ -e "$root$folder" ] && left+="$folder "; done
if [ -n "$left" ]; then
  echo "FAIL: left behind: $left"; failed=1
else
  echo "ok: none of the packages' $(echo "$files" | wc -l) files is left"
fi
step "Packages pulled into a minimal $suite root"
echo "$package: $main_count; $desktop_package: $desktop_count more"
exit "$failed"
