#!/usr/bin/env bash
# Runs a command beside a real Secret Service (gnome-keyring) on the current session bus. Call it inside
# `dbus-run-session`. The keyring's default collection is pointed at its in-memory session collection:
# it is always unlocked, needs no password and asks for no prompt, so tests that start together never
# race the creation of an on-disk keyring, and nothing outlives the run.
set -euo pipefail
keyring_home="$(mktemp -d)"
trap 'rm -rf "$keyring_home"' EXIT
export XDG_DATA_HOME="$keyring_home"
# A daemon of this session's own, also where one runs already (a desktop's, or the keyring of a test
# run around this one): --start joins whatever daemon its control folder names.
unset GNOME_KEYRING_CONTROL
eval "$(gnome-keyring-daemon --start --control-directory="$keyring_home" --components=secrets 2>/dev/null)"
export GNOME_KEYRING_CONTROL

secrets() {
  gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets \
    --method "org.freedesktop.Secret.Service.$1" "${@:2}" >/dev/null 2>&1
}
# Whether the daemon has taken its name. A call to the name before that would have the bus start a second
# daemon from its service file (outside this session's folders), which then races this one for the name.
named() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets 2>/dev/null | grep -q true
}
ready=""
for _ in $(seq 1 100); do
  if named && secrets SetAlias default /org/freedesktop/secrets/collection/session; then
    ready=yes
    break
  fi
  sleep 0.1   # the daemon is still taking its name on the bus
done
[ -n "$ready" ] || echo "with-keyring: no Secret Service answered; keyring tests will fail" >&2

status=0
"$@" || status=$?
exit "$status"
