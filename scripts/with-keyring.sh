#!/usr/bin/env bash
# Runs a command beside a real, unlocked Secret Service keyring. Call it inside `dbus-run-session`.
set -euo pipefail
export XDG_DATA_HOME="${QELK_KEYRING_HOME:-$(mktemp -d)}"
# An empty password on stdin makes and unlocks the login keyring.
eval "$(printf '' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"
export GNOME_KEYRING_CONTROL
exec "$@"
