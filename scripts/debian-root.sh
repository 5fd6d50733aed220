# Minimal Debian roots for the scripts that run the project inside another release
# (scripts/compat.sh, scripts/package-test.sh). Sourced, not run. Needs root.
#
#   debian_mirror                     the main Debian mirror of this machine's apt sources
#   make_debian_root SUITE ROOT LOG   debootstrap a minimal root once (ROOT/.root-ready marks it)
#   unmount_under ROOT                take down whatever a killed run left mounted under ROOT
#   mount_for_run ROOT                /proc, /dev, /dev/pts, /dev/shm and a fresh /tmp, recorded
#   unmount_all                       undo mount_for_run, innermost first
#   stop_processes_in ROOT            end what still runs inside ROOT (it would keep mounts busy)

root_script=${root_script:-debian-root.sh}

# deb822 sources first, then the one-line sources.list; security mirrors are passed over.
debian_mirror() {
  local uri
  uri=$(awk '
      /^[[:space:]]*$/ { if (uris != "" && suites ~ /(^| )[a-z]+( |$)/) { print uris; exit } uris = ""; suites = ""; next }
      tolower($1) == "uris:"   { uris = $2 }
      tolower($1) == "suites:" { $1 = ""; suites = $0 " " }
      END { if (uris != "" && suites ~ /(^| )[a-z]+( |$)/) print uris }
    ' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(awk '$1 == "deb" && $0 !~ /security/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' \
            /etc/apt/sources.list)
  fi
  [ -n "$uri" ] || { echo "$root_script: no Debian mirror in this machine's apt sources" >&2; return 1; }
  echo "$uri"
}

make_debian_root() {
  local suite=$1 root=$2 log=$3 mirror
  [ -f "$root/.root-ready" ] && return 0
  mirror=$(debian_mirror) || return 1
  rm -rf "$root"
  mkdir -p "$root"
  debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$log" 2>&1 || {
    tail -20 "$log"; echo "$root_script: debootstrap of $suite from $mirror failed (log: $log)" >&2; return 1; }
  # The mirror may serve a suite whose Release file is past its Valid-Until date: this root
  # accepts it, the machine's own apt is left as it is.
  cat >"$root/etc/apt/apt.conf.d/99compat" <<'CONF'
Acquire::Check-Valid-Until "false";
Acquire::Languages "none";
APT::Install-Recommends "false";
CONF
  touch "$root/.root-ready"
}

unmount_under() {
  local target
  findmnt -rn -o TARGET | awk -v r="$(readlink -m "$1")/" 'index($0, r) == 1' | sort -r |
    while read -r target; do umount "$target" 2>/dev/null || umount -l "$target"; done
}

root_mounts=()
mount_for_run() {
  local root=$1
  mount_one() { mount "$@" || return 1; root_mounts+=("${!#}"); }
  # /dev is bound as a slave so that nothing mounted under it inside the root shows up in the
  # machine's own /dev, whatever the propagation of its mounts.
  mount_one -t proc proc "$root/proc" &&
    mount_one --bind /dev "$root/dev" &&
    mount --make-slave "$root/dev" &&
    mount_one --bind /dev/pts "$root/dev/pts" &&
    mount_one -t tmpfs -o mode=1777 tmpfs "$root/dev/shm" &&
    mount_one -t tmpfs -o mode=1777 tmpfs "$root/tmp"
}

unmount_all() {
  local i
  for ((i = ${#root_mounts[@]} - 1; i >= 0; i--)); do
    umount "${root_mounts[i]}" 2>/dev/null || umount -l "${root_mounts[i]}" 2>/dev/null ||
      echo "$root_script: could not unmount ${root_mounts[i]}" >&2
  done
  root_mounts=()
}

processes_in() {
  local root proc
  root=$(readlink -f "$1")
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && echo "${proc#/proc/}"
  done
  return 0
}

stop_processes_in() {
  local pids tries
  pids=$(processes_in "$1")
  [ -n "$pids" ] || return 0
  # shellcheck disable=SC2086
  kill -TERM $pids 2>/dev/null || true
  for tries in 1 2 3 4 5 6 7 8 9 10; do
    sleep 0.5
    pids=$(processes_in "$1")
    [ -n "$pids" ] || return 0
  done
  # shellcheck disable=SC2086
  kill -KILL $pids 2>/dev/null || true
  sleep 0.5
}
