#!/usr/bin/env bash
# Draws the README's screenshots again: the home tab, the login screen and a waybill trace, made by the
# app itself under its line-command driver against the stand-in courier server on loopback.
# Usage: scripts/screenshots.sh [build folder]   (the folder must hold a built qelk and courier-server)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
bin="$build/bin"
if [ ! -x "$bin/qelk" ] || [ ! -x "$bin/courier-server" ]; then
  ./scripts/install-deps.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQELK_SANITIZE=OFF -DQELK_BUILD_TESTS=OFF -DQELK_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target qelk courier-server
fi
out="docs/screenshots"
mkdir -p "$out"

# The app's build points it at 127.0.0.1:8091, where the server's demo data answers.
"$bin/courier-server" --listen 127.0.0.1:8091 --reset 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do
  (exec 3<>/dev/tcp/127.0.0.1/8091) 2>/dev/null && break
  sleep 0.1   # the server is still binding its port
done

replies=$("$bin/qelk" --automation 2>/dev/null <<EOF2
{"cmd":"launch"}
{"cmd":"screenshot","path":"$out/home.png"}
{"cmd":"tap","tab":1}
{"cmd":"tap","outlet":"bt"}
{"cmd":"type","outlet":"nameEdit","text":"13800138000"}
{"cmd":"screenshot","path":"$out/login.png"}
{"cmd":"type","outlet":"passEdit","text":"abc123"}
{"cmd":"tap","action":"lgIn:"}
{"cmd":"tap","tab":0}
{"cmd":"type","outlet":"billcode","text":"100000000001"}
{"cmd":"tap","action":"btClick:"}
{"cmd":"screenshot","path":"$out/trace.png"}
{"cmd":"quit"}
EOF2
)
if grep -q '"ok":false' <<<"$replies"; then
  echo "screenshots: a step failed:" >&2
  grep -n '"ok":false' <<<"$replies" >&2
  exit 1
fi
echo "wrote $out/home.png, $out/login.png, $out/trace.png"
