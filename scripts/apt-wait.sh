# shellcheck shell=bash
# apt_get: apt-get that waits, up to TALSETUP_APT_LOCK_WAIT seconds (600), for another apt or
# dpkg run (an upgrade, another job) to let go of its locks, where apt-get would fail at once.
# dpkg's lock is waited for by apt itself (DPkg::Lock::Timeout); the package lists' lock, which
# `apt-get update` takes and that setting does not cover, by trying again. Sourced; runs
# apt-get through $sudo when that is set. Its definition is whole, to be sent into a root too:
#   chroot ROOT bash -c "$(declare -f apt_get); apt_get update"
apt_get() {
  local wait=${TALSETUP_APT_LOCK_WAIT:-600} started=$SECONDS status errors told=no
  errors=$(mktemp)
  while :; do
    status=0
    ${sudo:-} env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$wait" "$@" 2>"$errors" ||
      status=$?
    if [ "$status" -ne 0 ] && grep -q 'Could not get lock' "$errors" && [ $((SECONDS - started)) -lt "$wait" ]; then
      [ $told = yes ] || echo "apt-get: waiting for another apt or dpkg to finish: $(grep -m1 'Could not get lock' "$errors")" >&2
      told=yes
      sleep 5
      continue
    fi
    cat "$errors" >&2
    rm -f "$errors"
    return "$status"
  done
}
