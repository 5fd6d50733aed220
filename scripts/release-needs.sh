#!/usr/bin/env bash
# What the tests that skip where something is missing need, and which of it this release can
# have: the words printed (one a line) are what a run with TALSETUP_CI=1 requires here, so that
# a test that would skip for want of one of them fails instead (scripts/test.sh passes them on
# in TALSETUP_REQUIRE). scripts/install-deps.sh installs what they name.
#   desktop    the desktop tests: Xvfb, the session and accessibility buses, pyatspi, xdotool,
#              the X11 and XTEST headers, a headless Weston
#   gtk        the desktop front end, built with GTK 3
#   iodbctest  iODBC's test client (Debian's package iodbc)
#   iodbcadm   iODBC's administrator iodbcadm-gtk (package iodbc), read through GTK 2's bridge
#   scripts/release-needs.sh [CODENAME]   default: the release of this machine (/etc/os-release)
set -euo pipefail

codename=${1:-$(. /etc/os-release && echo "${VERSION_CODENAME:-unknown}")}
needs=(desktop gtk)
case $codename in
  # Debian 12 is the last release with the package iodbc.
  bookworm) needs+=(iodbctest iodbcadm) ;;
  trixie|forky|sid) ;;
  # Elsewhere iODBC's programs are needed where apt has them to install.
  *) if apt-cache policy iodbc 2>/dev/null | grep -q 'Candidate: [^(]'; then needs+=(iodbctest iodbcadm); fi ;;
esac
printf '%s\n' "${needs[@]}"
