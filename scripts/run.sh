#!/usr/bin/env bash
# Installs what is missing, builds, starts the stand-in courier server with its demo data on loopback,
# and opens the app against it. Extra arguments go to the app (e.g. --size 375x667).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQELK_SANITIZE=OFF -DQELK_BUILD_TESTS=OFF -DQELK_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
bin="$build/bin"

data="${XDG_DATA_HOME:-$HOME/.local/share}/qelk-server"
mkdir -p "$data"
"$bin/courier-server" --listen 127.0.0.1:8091 --db "$data/courier.sqlite" &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do
  (exec 3<>/dev/tcp/127.0.0.1/8091) 2>/dev/null && break
  sleep 0.1   # the server is still binding its port
done

echo "Demo account: mobile 13800138000, password abc123"
"$bin/qelk" "$@"
