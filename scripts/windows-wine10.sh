#!/usr/bin/env bash
# The Windows tests under Wine 10 as well as under the machine's own Wine: the same DLLs, test
# program and MSI (scripts/windows.sh build makes them on this machine; a DLL does not depend on
# the Wine that loads it) run in a minimal Debian 13 root with that release's Wine, 64- and
# 32-bit (wine32 through the i386 architecture), Xvfb and msitools. Nothing is compiled in the
# root: only the tests run there.
#   scripts/windows-wine10.sh [i686|x86_64]...
# The root is scripts/compat.sh's Debian 13 root (build-compat/trixie/root, made with debootstrap
# when missing), with Wine added once (about 600 MB); the files go to its /src-windows.
# Needs root (debootstrap, mount, chroot). Exits non-zero when a case fails.
set -euo pipefail
cd "$(dirname "$0")/.."
project=$PWD
suite=trixie
dir=$project/build-compat/$suite
root=$dir/root

[ "$(id -u)" -eq 0 ] || { echo "windows-wine10: run it as root (debootstrap, mount and chroot need it)" >&2; exit 1; }
for arch in i686 x86_64; do
  [ -f "build-windows-$arch/bin/TALSETUP.DLL" ] && [ -f "build-windows-$arch/wine-test/kestrine-wine-test.exe" ] || {
    echo "windows-wine10: build-windows-$arch is not built (scripts/windows.sh build, then scripts/windows.sh test)" >&2; exit 1; }
done
[ -f build-windows-msi/kestrine-odbc.msi ] || { echo "windows-wine10: build-windows-msi/kestrine-odbc.msi is missing (scripts/windows.sh build)" >&2; exit 1; }

root_script=windows-wine10.sh
# shellcheck source=scripts/debian-root.sh
. scripts/debian-root.sh

cleanup() {
  stop_processes_in "$root"
  unmount_all
}
trap cleanup EXIT

in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin \
    TALSETUP_WINE_PREBUILT=1 bash -c "$1" &
  wait $!
}

started=$SECONDS
mkdir -p "$dir"
unmount_under "$root"
make_debian_root "$suite" "$root" "$dir/debootstrap.log"
mount_for_run "$root"

# The packages once: the root keeps them for the next run.
if [ ! -f "$root/.wine-ready" ]; then
  echo "windows-wine10: installing Wine in the $suite root (log: $dir/packages.log)"
  in_root 'dpkg --add-architecture i386 && apt-get update -qq &&
           DEBIAN_FRONTEND=noninteractive apt-get install -y -qq wine wine64 wine32:i386 xvfb xauth' \
    >"$dir/packages.log" 2>&1 || { tail -20 "$dir/packages.log"; echo "windows-wine10: installing Wine failed" >&2; exit 1; }
  touch "$root/.wine-ready"
fi
echo "windows-wine10: $(in_root 'wine --version') in $(. "$root/etc/os-release"; echo "$PRETTY_NAME")"

# The project's files and the built artefacts, in place of the last run's.
rm -rf "$root/src-windows"
mkdir -p "$root/src-windows"
git ls-files -z scripts tests/dialog_scripts | tar --null -T - -cf - | tar -C "$root/src-windows" -xf -
for arch in i686 x86_64; do
  mkdir -p "$root/src-windows/build-windows-$arch/wine-test"
  cp -r "build-windows-$arch/bin" "$root/src-windows/build-windows-$arch/"
  cp "build-windows-$arch/wine-test/kestrine-wine-test.exe" "$root/src-windows/build-windows-$arch/wine-test/"
done
cp -r build-windows-msi "$root/src-windows/"

status=0
in_root "cd /src-windows && { scripts/windows-test.sh $*; first=\$?; scripts/windows-msi-test.sh && exit \$first; }" || status=$?
echo "windows-wine10: $((SECONDS - started))s in all (exit status $status)"
exit $status
