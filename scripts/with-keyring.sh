#!/usr/bin/env bash
# Runs a command beside a real, unlocked Secret Service keyring. Call it inside `dbus-run-session`.
set -euo pipefail
own_home=""
if [ -z "${QELK_KEYRING_HOME:-}" ]; then
  own_home="$(mktemp -d)"
fi
export XDG_DATA_HOME="${QELK_KEYRING_HOME:-$own_home}"
# The daemon only creates the login keyring (the default collection) for a non-empty password; the
# keyring lives in a throwaway folder, so a fixed password is all it needs.
eval "$(printf 'qelk-test-keyring' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"
# Finishes the daemon's start-up so the Secret Service name is on the bus before the command runs.
eval "$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)"
export GNOME_KEYRING_CONTROL
# The keyring's first write must not race between test processes that start together: make it here.
printf 'warm-up' | secret-tool store --label="qelk keyring warm-up" qelk-warm-up 1 >/dev/null 2>&1 || true
secret-tool clear qelk-warm-up 1 >/dev/null 2>&1 || true
if [ -z "$own_home" ]; then
  exec "$@"
fi
status=0
"$@" || status=$?
rm -rf "$own_home"
exit "$status"
