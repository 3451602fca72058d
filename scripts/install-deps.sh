#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Safe to run again: when everything is present it does nothing.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git clang-format
  # service layer
  libcurl4-openssl-dev libsqlite3-dev sqlite3 libssl-dev nlohmann-json3-dev
  # platform layer
  libicu-dev libsecret-1-dev libglib2.0-dev libglib2.0-bin gnome-keyring dbus dbus-x11 libzbar-dev
  # drawing and window
  libcairo2-dev libpango1.0-dev libsdl2-dev libpng-dev fonts-wqy-microhei xvfb xauth libx11-dev libxtst-dev
  # stand-in servers and tests
  libcpp-httplib-dev googletest libgtest-dev libgmock-dev libbenchmark-dev zint libzint-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
